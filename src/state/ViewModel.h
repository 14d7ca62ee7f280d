#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tovaq {

// A format applied to a range of a view's text: colour, size or weight.
struct CharFormatSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    std::optional<QColor> color;
    std::optional<double> pointSize;
    std::optional<bool> bold;
};

// The text and selection of a box or a view, kept as the program counts them:
// CR LF line ends count as two characters. The widget only shows them; its
// one link to the model (app/ModelLink) hands back every change made there,
// by a key, the mouse, a paste, the program or an accessibility client.
class TextModel : public QObject {
    Q_OBJECT
public:
    const QString &text() const { return m_text; }
    // The text lower-cased character by character (as lcase does), made once
    // per text and kept until the text changes.
    const QString &lowerText() const;
    // Changes with every change of the text, never repeating a value of any
    // model: two equal revisions mean the same text, unchanged in between.
    quint64 revision() const { return m_revision; }
    qsizetype selStart() const { return m_selStart; }
    qsizetype selLength() const { return m_selLength; }
    // Moves the insertion point (clipped to the text) and empties the selection.
    void setSelStart(qsizetype start);
    // Selects length characters from the start (clipped to the text).
    void setSelLength(qsizetype length);
    QString selText() const { return m_text.mid(m_selStart, m_selLength); }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // The widget's selection after a change made there, in this text's positions.
    void setSelectionFromWidget(qsizetype start, qsizetype length);

signals:
    // The text was replaced whole: the widget shows it afresh.
    void textReset();
    void selectionChanged();
    void visibleChanged(bool visible);

protected:
    TextModel(const QString &name, const QString &text, bool visible, QObject *parent);
    // Keeps the selection inside the text after the text changed.
    void clipSelection();
    // Takes text as the new text and drops the lower-cased copy.
    void assignText(QString text);
    // Drops the lower-cased copy after m_text was changed in place.
    void textEdited();

    QString m_text;
    mutable std::optional<QString> m_lower;
    quint64 m_revision;
    qsizetype m_selStart = 0;
    qsizetype m_selLength = 0;
    bool m_visible;
};

// The content of one rich text view, with the formats applied to it.
class ViewModel : public TextModel {
    Q_OBJECT
public:
    explicit ViewModel(const QString &name, QObject *parent = nullptr);

    // Replaces the text; the selection becomes an insertion point at 0 and all
    // formats are dropped. A big text handed over whole (shared with no one)
    // is given the room textCapacity asks for, where it lacks it.
    void setText(QString text);
    // The text with `more` added at its end, set as setText sets a text: it
    // grows in its block where its room allows, instead of being copied into
    // a new text first.
    void appendText(QString more);
    // Replaces the selection with text and leaves the insertion point after
    // it; the formats of the rest of the text stay where their text went.
    void setSelText(const QString &text);

    // Formats of the selection (or of the insertion point when nothing is selected).
    void setSelColor(const QColor &color);
    void setSelFontSize(double points);
    void setSelBold(bool bold);
    QColor selColor() const { return m_selColor; }
    double selFontSize() const { return m_selFontSize; }
    const QList<CharFormatSpan> &formats() const { return m_formats; }

signals:
    void formatApplied(const tovaq::CharFormatSpan &span);
    // The text `removed` at `from` was replaced by `added` characters.
    void textReplaced(qsizetype from, const QString &removed, qsizetype added);

private:
    // The selection becomes an insertion point at 0 and all formats are
    // dropped, as for a text set whole.
    void textWasReset();
    void applyFormat(CharFormatSpan span);
    // Formats after the text from..to was replaced by a text `shift` longer.
    void keepFormatsAround(qsizetype from, qsizetype to, qsizetype shift);

    QColor m_selColor = Qt::black;
    double m_selFontSize = 0;
    QList<CharFormatSpan> m_formats;
};

// A text box. Its change signal fires on every change of the text, whoever
// made it: a key, a paste, the program or another program.
class TextBoxModel : public TextModel {
    Q_OBJECT
public:
    explicit TextBoxModel(const QString &name, const QString &designText = QString(),
                          QObject *parent = nullptr);

    void setText(const QString &text);
    void setSelText(const QString &text);
    const QString &designText() const { return m_designText; }
    void resetToDesign() { setText(m_designText); }

    // The widget's text after a change made there, rebuilt with CR LF line ends.
    void setTextFromEdit(const QString &text);

signals:
    void changed();

private:
    // Takes the text; false when it is the text already held.
    bool takeText(const QString &text);

    QString m_designText;
};

// An option button's selection; options of one group exclude each other.
class OptionModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool value() const { return m_value; }
    // Setting an option fires no click; a group clears its other members.
    void setValue(bool v)
    {
        if (v == m_value)
            return;
        m_value = v;
        emit valueChanged(v);
    }

signals:
    void valueChanged(bool value);

private:
    bool m_value = false;
};

} // namespace tovaq
