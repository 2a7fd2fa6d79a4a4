/*
 * Decides when an everyday widget is drawn again. Model signals reach a coalescer, which leads to
 * one refresh; that refresh lays the content out, compares it with what was last shown and reports
 * an update only on a difference. Child buttons are settled before the layout, because they can
 * change it.
 */
#include "Features/Everyday/EverydayView.h"

#include "Features/Everyday/EverydayPermissionHint.h"
#include "Platform/Coalescer.h"

#include <QCoreApplication>
#include <cmath>

EverydayView::EverydayView(const Palette& palette, bool inNotch, QWidget* parent)
    : DrawnContentView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_refresh(new Coalescer([this] { refresh(); }, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The column is as tall as its content at any width it is given.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QStringList EverydayView::shownTexts() const
{
    return draw(preferredWidth()).shown;
}

void EverydayView::scheduleRefresh()
{
    m_refresh->trigger();
}

void EverydayView::refresh()
{
    const bool buttonsChanged = updateButtons();
    const Drawing next = draw(preferredWidth());
    QString unspoken = unspokenState();
    // m_shownSize starts at -1 by -1, so the first layout counts as a change.
    if (!buttonsChanged && next.size == m_shownSize && next.shown == m_shown && unspoken == m_unspoken)
        return;
    m_shownSize = next.size;
    m_shown = next.shown;
    m_unspoken = std::move(unspoken);
    contentUpdated();
}

DrawnContentView::Drawing EverydayView::finished(Drawing& drawing, int width, double bottom)
{
    // Rounding up keeps the last row whole: a bottom of 80.2 gives a height of 81.
    drawing.size = QSize(width, int(std::ceil(bottom)));
    return drawing;
}

bool EverydayView::showAccessButtons(bool wantsAccess, bool wantsSettings, const std::function<void()>& request,
    const EverydayPermissionHint& hint, const EverydayStore& store)
{
    // Worked out before the pointers below change, or it would always come out false.
    const bool changed = wantsAccess != bool(m_requestButton) || wantsSettings != bool(m_settingsButton);
    if (wantsAccess && !m_requestButton) {
        m_requestButton = new EverydayButton(EverydayButton::Shape::capsule, QString(),
            QCoreApplication::translate("Everyday", "Allow access"), m_palette, this);
        // The connection keeps its own copy of request, so a different one passed while the button
        // exists has no effect.
        connect(m_requestButton, &QAbstractButton::clicked, this, request);
        m_requestButton->show();
    } else if (!wantsAccess && m_requestButton) {
        // The QPointer turns null by itself on deletion, so the button can be made again later.
        delete m_requestButton;
    }
    if (wantsSettings && !m_settingsButton) {
        m_settingsButton = hint.makeButton(this, store);
        m_settingsButton->show();
    } else if (!wantsSettings && m_settingsButton) {
        delete m_settingsButton;
    }
    return changed;
}
