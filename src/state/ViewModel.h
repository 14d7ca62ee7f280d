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

// The content of one rich text view, kept exactly as set: CR LF line ends count
// as two characters, and selection start and length count in this text. The
// widget only shows it and maps positions to its own document.
class ViewModel : public QObject {
    Q_OBJECT
public:
    explicit ViewModel(const QString &name, QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    // Replaces the text; the selection becomes an insertion point at 0 and all
    // formats are dropped.
    void setText(const QString &text);

    qsizetype selStart() const { return m_selStart; }
    qsizetype selLength() const { return m_selLength; }
    // Moves the insertion point (clipped to the text) and empties the selection.
    void setSelStart(qsizetype start);
    // Selects length characters from the start (clipped to the text).
    void setSelLength(qsizetype length);
    QString selText() const { return m_text.mid(m_selStart, m_selLength); }
    // Replaces the selection with text and leaves the insertion point after it.
    void setSelText(const QString &text);

    // Formats of the selection (or of the insertion point when nothing is selected).
    void setSelColor(const QColor &color);
    void setSelFontSize(double points);
    void setSelBold(bool bold);
    QColor selColor() const { return m_selColor; }
    double selFontSize() const { return m_selFontSize; }
    const QList<CharFormatSpan> &formats() const { return m_formats; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // The widget's text after an edit by the user, rebuilt with CR LF line ends.
    void setTextFromEdit(const QString &text);
    // The widget's selection after a user action, in this text's positions.
    void setSelectionFromWidget(qsizetype start, qsizetype length);

signals:
    void textReset();
    void selectionChanged();
    void formatApplied(const tovaq::CharFormatSpan &span);
    void visibleChanged(bool visible);

private:
    void applyFormat(CharFormatSpan span);
    // Formats after the text from..to was replaced by a text `shift` longer.
    void keepFormatsAround(qsizetype from, qsizetype to, qsizetype shift);

    QString m_text;
    qsizetype m_selStart = 0;
    qsizetype m_selLength = 0;
    QColor m_selColor = Qt::black;
    double m_selFontSize = 0;
    QList<CharFormatSpan> m_formats;
    bool m_visible = false;
};

// A text box: its text, selection and visibility. Its change signal fires on
// every change of the text, made by the user or by the program.
class TextBoxModel : public QObject {
    Q_OBJECT
public:
    explicit TextBoxModel(const QString &name, const QString &designText = QString(),
                          QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    qsizetype selStart() const { return m_selStart; }
    qsizetype selLength() const { return m_selLength; }
    void setSelStart(qsizetype start);
    void setSelLength(qsizetype length);
    QString selText() const { return m_text.mid(m_selStart, m_selLength); }
    void setSelText(const QString &text);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    const QString &designText() const { return m_designText; }
    void resetToDesign() { setText(m_designText); }

signals:
    void changed();
    void selectionChanged();
    void visibleChanged(bool visible);

private:
    QString m_text;
    QString m_designText;
    qsizetype m_selStart = 0;
    qsizetype m_selLength = 0;
    bool m_visible = true;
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
