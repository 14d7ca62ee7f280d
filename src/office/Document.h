#pragma once

#include "office/OfficePackage.h"
#include "platform/TextFiles.h"

#include <QString>

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <optional>

namespace tovaq {

// A word-processor document, opened from Office Open XML content (whatever the
// file's name: a template named .doc that holds it is read as such) or from a
// legacy binary .doc through LibreOffice, worked on in memory and saved whole
// or not at all.
//
// The life cycle a report follows: open a template, write the cells of its
// first table and put a picture into one, saveAs, printOut, close. Cells are
// named (row, column) from 1, the column counting the row's cells as they
// stand. Saving rewrites only the main document part (and, with a picture,
// its relationships, the content types and the new picture) and copies every
// other part as it was. A legacy document is saved in its legacy format.
// Nothing is ever written back to the file a document was opened from.
class Document {
public:
    struct Opened {
        std::unique_ptr<Document> document;
        Failure error; // names the file
    };
    // Opens a document by its path (mapped like every path of the program).
    static Opened open(const QString &path);

    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // The file the document saves to: where it was opened, or its last saveAs.
    const QString &path() const { return m_package.path(); }
    bool changed() const { return !m_added.empty() || m_documentChanged; }

    // The text of a cell of the first table, its paragraphs joined by CR;
    // nothing when the table has no such cell.
    std::optional<QString> cellText(int row, int column) const;
    // Replaces the cell's content with the text: CR LF, CR or LF starts a new
    // paragraph, TAB is a tab. The cell's first paragraph and character
    // formats carry over to the new text.
    Failure setCellText(int row, int column, const QString &text);
    // Puts the JPEG picture at `picturePath` inline into the cell, in place of
    // its content, at the picture's own size or narrowed to the cell's width.
    // The size is read from the picture's header; the picture is never decoded.
    Failure addPicture(int row, int column, const QString &picturePath);
    // The pictures that stand inline in a cell.
    int cellPictureCount(int row, int column) const;

    // Saves the document under a new path (replacing a file there) and goes on
    // with that file as the document's own.
    Failure saveAs(const QString &path);
    // Prints the document as it now stands, unsaved changes included.
    Failure printOut();
    // Ends work on the document; nothing is saved.
    void close() {}

private:
    Document();
    pugi::xml_node cell(int row, int column) const;
    Failure noCell(int row, int column) const;
    PackageChanges pendingChanges() const;
    // Whether the document is written in the strict vocabulary.
    bool strict() const;
    QString freePartName(const QString &folder, const QString &stem, const QString &extension) const;
    QString addImageRelationship(const QString &mediaPart);
    void addJpegContentType();

    OfficePackage m_package;
    bool m_documentChanged = false;
    bool m_relsChanged = false;
    bool m_typesChanged = false;
    std::map<QString, QByteArray> m_added; // pictures not yet saved, by part name
};

} // namespace tovaq
