#pragma once

#include "state/ViewModel.h"

#include <QObject>

#include <array>
#include <memory>

namespace tovaq {

// A secondary window's life: loaded or not, shown or hidden. A window the user
// closed is unloaded; the next use loads it again with its design texts.
class WindowModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isLoaded() const { return m_loaded; }
    bool isVisible() const { return m_visible; }
    bool isMinimized() const { return m_minimized; }
    void setVisible(bool v);
    void setMinimized(bool m);

signals:
    void loadedChanged(bool loaded);
    void visibleChanged(bool visible);
    void minimizedChanged(bool minimized);

protected:
    void setLoaded(bool l);

private:
    bool m_loaded = false;
    bool m_visible = false;
    bool m_minimized = false;
};

// The parameter window: six column boxes, the instructions editor and its labels.
class ParamWindowModel : public WindowModel {
    Q_OBJECT
public:
    explicit ParamWindowModel(QObject *parent = nullptr);
    static constexpr int BoxCount = 6;
    static const std::array<const char *, BoxCount> DesignTexts;

    TextBoxModel &box(int i) { return *m_boxes[static_cast<size_t>(i)]; }
    TextBoxModel &editor() { return m_editor; }
    bool editorVisible() const { return m_editorVisible; }
    bool boxesVisible() const { return m_boxesVisible; }
    void setEditorVisible(bool v);
    void setBoxesVisible(bool v);

    // Loads the window when it is not loaded: design texts, editor hidden.
    // Returns true when a load ran (the caller then runs the load steps).
    bool ensureLoaded();
    void unload();

signals:
    void partsChanged();

private:
    std::array<std::unique_ptr<TextBoxModel>, BoxCount> m_boxes;
    TextBoxModel m_editor{QStringLiteral("Text2"), QStringLiteral("Text2")};
    bool m_editorVisible = false;
    bool m_boxesVisible = true;
};

// The designer window: a hundred coordinate boxes, the query text and the key column.
class DesignerModel : public WindowModel {
    Q_OBJECT
public:
    explicit DesignerModel(QObject *parent = nullptr);
    static constexpr int PairCount = 50;

    TextBoxModel &text1(int i) { return *m_text1[static_cast<size_t>(i)]; }
    TextBoxModel &text2(int i) { return *m_text2[static_cast<size_t>(i)]; }
    TextBoxModel &text3() { return m_text3; }
    TextBoxModel &text4() { return m_text4; }
    // The five explanation labels, shown as designed until a save is cancelled.
    bool labelsVisible() const { return m_labelsVisible; }
    void setLabelsVisible(bool v);

    // Loads the window when it is not loaded, every box with its design text.
    bool ensureLoaded();
    void unload();

    // Puts the caret in one of the boxes with its whole text selected, as
    // after a refusal that names it.
    void handToClerk(TextBoxModel &box);

signals:
    void labelsVisibleChanged(bool visible);
    // The window gives `box` the keyboard focus.
    void boxHandedToClerk(tovaq::TextBoxModel *box);

private:
    std::array<std::unique_ptr<TextBoxModel>, PairCount> m_text1;
    std::array<std::unique_ptr<TextBoxModel>, PairCount> m_text2;
    TextBoxModel m_text3{QStringLiteral("Text3"), QStringLiteral("query")};
    TextBoxModel m_text4{QStringLiteral("Text4"), QStringLiteral("1")};
    bool m_labelsVisible = true;
};

} // namespace tovaq
