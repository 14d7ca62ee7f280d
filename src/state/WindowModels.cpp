/*
 * Tracks whether each secondary window is loaded, visible and minimized, and emits a change signal
 * for each of these only when the value really changes. Unloading a window also hides it and
 * clears its minimized state. ParamWindowModel and DesignerModel each own their text boxes. Their
 * ensureLoaded resets every box to its design text and marks the window loaded, but only when it
 * was not already loaded. The return value tells the caller whether a load actually ran.
 */
#include "state/WindowModels.h"

namespace tovaq {

void WindowModel::setVisible(bool v)
{
    // Setting the current value again is a no-op, so listeners only ever see real changes.
    if (v == m_visible)
        return;
    m_visible = v;
    emit visibleChanged(v);
}

void WindowModel::setMinimized(bool m)
{
    if (m == m_minimized)
        return;
    m_minimized = m;
    emit minimizedChanged(m);
}

void WindowModel::setLoaded(bool l)
{
    if (l == m_loaded)
        return;
    m_loaded = l;
    // Unloading also hides the window and clears its minimized state, and those signals fire
    // before loadedChanged(false). A listener on loadedChanged therefore already sees a hidden
    // window.
    if (!l) {
        setVisible(false);
        setMinimized(false);
    }
    emit loadedChanged(l);
}

const std::array<const char *, ParamWindowModel::BoxCount> ParamWindowModel::DesignTexts = {"5", "11", "10",
                                                                                            "1", "1",  "1"};

ParamWindowModel::ParamWindowModel(QObject *parent) : WindowModel(parent)
{
    // Box i is named Text1_i and gets DesignTexts[i]; for example, box 2 is "Text1_2" with "10".
    for (int i = 0; i < BoxCount; ++i)
        m_boxes[static_cast<size_t>(i)] = std::make_unique<TextBoxModel>(
            QStringLiteral("Text1_%1").arg(i), QString::fromLatin1(DesignTexts[static_cast<size_t>(i)]));
}

void ParamWindowModel::setEditorVisible(bool v)
{
    // Unlike the base setters, these emit partsChanged even when the value is unchanged.
    m_editorVisible = v;
    emit partsChanged();
}

void ParamWindowModel::setBoxesVisible(bool v)
{
    m_boxesVisible = v;
    emit partsChanged();
}

bool ParamWindowModel::ensureLoaded()
{
    // An already loaded window keeps its texts, and false tells the caller to skip the load steps.
    if (isLoaded())
        return false;
    for (auto &b : m_boxes)
        b->resetToDesign();
    m_editor.resetToDesign();
    // Both flags are set directly, and the single partsChanged at the end reports them together.
    m_editorVisible = false;
    m_boxesVisible = true;
    setLoaded(true);
    emit partsChanged();
    return true;
}

void ParamWindowModel::unload() { setLoaded(false); }

DesignerModel::DesignerModel(QObject *parent) : WindowModel(parent)
{
    for (int i = 0; i < PairCount; ++i) {
        // Static pairs and the left boxes start at 0; the dynamic block's even
        // table boxes at -1 (every row).
        const bool dynamicEven = i >= 28 && i % 2 == 0;
        m_text1[static_cast<size_t>(i)] =
            std::make_unique<TextBoxModel>(QStringLiteral("Text1_%1").arg(i), QStringLiteral("0"));
        m_text2[static_cast<size_t>(i)] = std::make_unique<TextBoxModel>(
            QStringLiteral("Text2_%1").arg(i), dynamicEven ? QStringLiteral("-1") : QStringLiteral("0"));
    }
}

bool DesignerModel::ensureLoaded()
{
    if (isLoaded())
        return false;
    for (int i = 0; i < PairCount; ++i) {
        text1(i).resetToDesign();
        text2(i).resetToDesign();
    }
    m_text3.resetToDesign();
    m_text4.resetToDesign();
    // The labels are shown again on each load, whatever an earlier cancel left.
    setLabelsVisible(true);
    setLoaded(true);
    return true;
}

void DesignerModel::unload() { setLoaded(false); }

void DesignerModel::handToClerk(TextBoxModel &box)
{
    // The signal goes first so the window can focus the box; the selection then covers the whole
    // text, so "abc" gets start 0 and length 3.
    emit boxHandedToClerk(&box);
    box.setSelStart(0);
    box.setSelLength(box.text().size());
}

void DesignerModel::setLabelsVisible(bool v)
{
    if (v == m_labelsVisible)
        return;
    m_labelsVisible = v;
    emit labelsVisibleChanged(v);
}

} // namespace tovaq
