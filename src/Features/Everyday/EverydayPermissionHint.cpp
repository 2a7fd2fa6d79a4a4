/*
 * Shows that a permission is missing and leads to the page where it can be granted. The hint only
 * paints its line and computes the height; the button is a separate widget from makeButton(),
 * whose click runs openSettings(), which turns the anchor into a link and passes it to the store.
 */
#include "Features/Everyday/EverydayPermissionHint.h"

#include "Features/Everyday/EverydayButton.h"
#include "Features/Everyday/EverydayStore.h"
#include "Platform/SystemSettingsLinks.h"

#include <QCoreApplication>
#include <QUrl>

EverydayPermissionHint::EverydayPermissionHint(
    const QString& icon, const QString& text, const QString& settingsAnchor, const Palette& palette, bool inNotch)
    : m_line(icon, text, palette)
    , m_anchor(settingsAnchor)
    , m_palette(palette)
    , m_inNotch(inNotch)
{
}

double EverydayPermissionHint::height(double buttonHeight) const
{
    // In the notch, a button 24 high adds 8 + 24 = 32 to the line's own height.
    return m_inNotch ? EverydayCalmLine::kHeight + kSpacing + buttonHeight : EverydayCalmLine::kHeight;
}

void EverydayPermissionHint::paint(QPainter& painter, const QPointF& topLeft, double maxWidth) const
{
    m_line.paint(painter, topLeft, maxWidth);
}

EverydayButton* EverydayPermissionHint::makeButton(QWidget* parent, const EverydayStore& store) const
{
    auto* button = new EverydayButton(EverydayButton::Shape::capsule, QString(),
        QCoreApplication::translate("Everyday", "Open Settings"), m_palette, parent);
    const QString anchor = m_anchor;
    // The anchor is copied so the click works after the hint is gone, but the store is held by
    // reference and must outlive the button.
    QObject::connect(button, &QAbstractButton::clicked, button, [anchor, &store] { openSettings(anchor, store); });
    return button;
}

QString EverydayPermissionHint::settingsLink(const QString& anchor)
{
    // The app's own settings pages stand for the system's privacy panes.
    if (anchor == u"Privacy_Calendars")
        return SystemSettingsLinks::calendars;
    if (anchor == u"Privacy_Contacts")
        return QStringLiteral("kivo://settings/privacy-contacts");
    return QStringLiteral("kivo://settings/privacy-") + anchor.toLower();
}

bool EverydayPermissionHint::openSettings(const QString& anchor, const EverydayStore& store)
{
    const QString link = settingsLink(anchor);
    const QUrl url(link, QUrl::StrictMode);
    // A link that fails strict parsing or has no scheme never reaches the store's opener.
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return store.openSettingsLink(link);
}
