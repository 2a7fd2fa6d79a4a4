/*
 * Builds the About tab in its constructor: a header, an identity card with the update button, a
 * privacy group and a help group. The two buttons act through functions held in the settings
 * services; each is tested before the call, so an unset one makes the click do nothing. The
 * statistics switch runs setShareUsageStats, which changes the analytics setting first and the row
 * last.
 */
#include "Features/Settings/AboutPane.h"

#include "Platform/Defaults.h"
#include "State/Analytics.h"
#include "State/UpdateChecker.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsAnchor.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SettingsCard.h"
#include "Surface/Settings/SettingsGroup.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsRow.h"
#include "Surface/Settings/SettingsServices.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SettingsToggleRow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Paints the app icon scaled into a fixed square. It declares no signals or slots, so it does
// without Q_OBJECT.
class Logo : public QWidget
{
public:
    explicit Logo(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(56, 56);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // If the icon cannot be loaded the square stays empty but keeps its 56 by 56 size, so the
        // name and version beside it do not move.
        QSvgRenderer logo(QStringLiteral(":/icons/app-logo.svg"));
        if (logo.isValid())
            logo.render(&painter, QRectF(rect()));
    }
};

// The support address when it reads as an absolute web or mail link.
QUrl supportLink(const QString& address)
{
    // Strict mode rejects malformed input where the tolerant mode would try to repair it. A URL is
    // relative when it has no scheme, so "help/contact" gives an empty QUrl, which callers detect
    // with isValid().
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return QUrl();
    return url;
}

} // namespace

// The two buttons and the switch row start without a parent and join the widget tree when they are
// added to a layout or group below. The version text is put together once, so the label and
// versionText() show the same string.
AboutPane::AboutPane(const SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_updates(new QPushButton(QStringLiteral("Check for updates")))
    , m_stats(new SettingsToggleRow(QStringLiteral("chart.bar.fill"), QColor::fromRgbF(0.5f, 0.53f, 0.6f),
          QStringLiteral("Share anonymous usage stats"),
          QStringLiteral("Counts such as opening the app or turning on the pet go to Kivo's usage statistics. No "
                         "identifiers, no personal data and nothing from your widgets or API keys is included. The "
                         "counts help decide what to build next.")))
    , m_support(new QPushButton(QStringLiteral("Contact us")))
    , m_version(QStringLiteral("Version ") + UpdateChecker::currentVersion())
{
    namespace A = SettingsAnchors;
    setObjectName(QStringLiteral("aboutPane"));
    SettingsServices& services = m_context.services;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new PaneHeader(
        SettingsPaneRegistry::paneTitle(SettingsTab::about), SettingsPaneRegistry::paneSubtitle(SettingsTab::about)));

    auto* identity = new SettingsCard(12, 0.04, 0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(14);
    row->addWidget(new Logo);
    auto* names = new QVBoxLayout;
    names->setSpacing(3);
    names->addWidget(new SettingsText(QStringLiteral("Kivo"), 18, QFont::DemiBold));
    auto* version = new SettingsText(m_version, 12, QFont::Light, SettingsStyle::Tone::secondary);
    version->setObjectName(QStringLiteral("aboutVersion"));
    names->addWidget(version);
    row->addLayout(names);
    row->addStretch(1);
    SettingsAnchor::mark(m_updates, A::aboutUpdates);
    row->addWidget(m_updates, 0, Qt::AlignVCenter);
    identity->contentLayout()->addLayout(row);
    connect(m_updates, &QPushButton::clicked, this, [this] {
        if (m_context.services.checkForUpdates)
            m_context.services.checkForUpdates();
    });
    layout->addWidget(identity);

    auto* privacy = new SettingsGroup(QStringLiteral("Privacy"),
        QStringLiteral("Kivo computes everything on your computer: no accounts, no servers. API keys you add live in "
                       "your keyring and talk to each service directly."));
    // The stored value is set before the signal is connected. In the other order, a row that
    // reported this change would run setShareUsageStats as if the user had flipped the switch.
    m_stats->setOn(services.analytics.isEnabled());
    connect(m_stats, &SettingsToggleRow::toggled, this, &AboutPane::setShareUsageStats);
    SettingsAnchor::mark(m_stats, A::aboutStats);
    privacy->addRow(m_stats);
    layout->addWidget(privacy);

    auto* help = new SettingsGroup(QStringLiteral("Help"), QString());
    // Worked out once: the enabled state, the tooltip and the click handler, which keeps its own
    // copy, all rest on this one result.
    const QUrl link = supportLink(services.supportUrl);
    m_support->setEnabled(link.isValid());
    if (!link.isValid())
        m_support->setToolTip(QStringLiteral("This build names no support address."));
    // The link is tested again in the handler because supportButton() hands the button out, and
    // enabling it from elsewhere must not open an empty address.
    connect(m_support, &QPushButton::clicked, this, [this, link] {
        if (link.isValid() && m_context.services.openUrl)
            m_context.services.openUrl(link.toString());
    });
    auto* support = new SettingsRow(QStringLiteral("lifepreserver.fill"), QColor::fromRgbF(0.95f, 0.36f, 0.4f),
        QStringLiteral("Support"), QStringLiteral("Questions, feedback, or ideas? We'd love to hear from you."),
        m_support);
    SettingsAnchor::mark(support, A::aboutSupport);
    help->addRow(support);
    layout->addWidget(help);
}

QString AboutPane::versionText() const
{
    return m_version;
}

// The steps run even when the value has not changed, so two calls with true reach start() twice.
void AboutPane::setShareUsageStats(bool on)
{
    Analytics& analytics = m_context.services.analytics;
    if (!on)
        analytics.track(QStringLiteral("analytics_disabled"));
    analytics.setEnabled(on);
    if (on)
        analytics.start();
    // Keeps the switch in step with the stored choice when the method is called directly and not
    // through the row.
    m_stats->setOn(on);
}
