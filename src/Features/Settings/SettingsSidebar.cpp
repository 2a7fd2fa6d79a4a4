/*
 * Lays out the settings window's side column and switches its middle part between the tab list and
 * the search results. Each change in the search field goes through showQuery(), which decides
 * which of the two lists is visible, and is then passed on as queryChanged. Clicks on tabs, chosen
 * results and Return are forwarded as the sidebar's own signals, so the sidebar itself selects
 * nothing.
 */
#include "Features/Settings/SettingsSidebar.h"

#include "Features/Settings/SearchResultsList.h"
#include "Features/Settings/SettingsSearchField.h"
#include "Features/Settings/SettingsSearchIndex.h"
#include "Features/Settings/SidebarTabList.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

// The app's mark, from the bundled logo.
class LogoView : public QWidget
{
public:
    explicit LogoView(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer logo(QStringLiteral(":/icons/app-logo.svg"));
        // If the logo cannot be loaded the area stays blank, and the fixed size still holds its
        // place in the header.
        if (logo.isValid())
            logo.render(&painter, QRectF(rect()));
    }
};

} // namespace

SettingsSidebar::SettingsSidebar(QWidget* parent)
    : QWidget(parent)
    , m_search(new SettingsSearchField(QStringLiteral("Search settings"), SettingsSearchField::Look {}))
    , m_scroll(new QScrollArea)
    , m_tabs(new SidebarTabList)
    , m_results(new SearchResultsList)
{
    // This is the class constant, 220, which hides QWidget::width() inside this class.
    setFixedWidth(width);
    setObjectName(QStringLiteral("settingsSidebar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(6, 30, 6, 12);
    header->setSpacing(10);
    header->addWidget(new LogoView);
    header->addWidget(new SettingsText(QStringLiteral("Kivo"), 15, QFont::DemiBold));
    header->addStretch(1);
    layout->addLayout(header);

    m_search->setObjectName(QStringLiteral("settingsSearch"));
    layout->addWidget(m_search);
    layout->addSpacing(10);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    // Both lists sit in the same scrolled column with one hidden at a time, and the stretch below
    // keeps the visible one at the top.
    contentLayout->addWidget(m_tabs);
    contentLayout->addWidget(m_results);
    contentLayout->addStretch(1);
    // The starting state has to match an empty query, because showQuery() does not run until the
    // text first changes.
    m_results->hide();
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() turns this property on, so it must be switched off after that call.
    // Otherwise the content would cover the tone drawn in paintEvent().
    content->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);

    auto* footer = new SettingsText(footerText(), 10, QFont::Light, SettingsStyle::Tone::secondary);
    footer->setContentsMargins(6, 8, 6, 0);
    footer->setWrapping(true);
    layout->addWidget(footer);

    connect(m_tabs, &SidebarTabList::tabClicked, this, &SettingsSidebar::tabClicked);
    connect(m_results, &SearchResultsList::entryChosen, this, &SettingsSidebar::entryChosen);
    connect(m_search, &SettingsSearchField::textChanged, this, [this](const QString& query) {
        // The lists are switched before the signal goes out, so a listener that asks
        // showsResults() gets the answer for the new query.
        showQuery(query);
        Q_EMIT queryChanged(query);
    });
    connect(m_search, &SettingsSearchField::submitted, this, &SettingsSidebar::submitted);
}

QString SettingsSidebar::footerText()
{
    // Not "everything": weather, integrations and feeds reach web services.
    return QStringLiteral("Your activity stays on your computer.");
}

bool SettingsSidebar::showsResults() const
{
    // isHidden() reads the list's own flag. isVisible() would also be false whenever the window is
    // off screen.
    return !m_results->isHidden();
}

void SettingsSidebar::showQuery(const QString& query)
{
    // Spaces alone keep the tabs (yet show the clear button).
    const bool searching = !SettingsSearchIndex::normalise(query).isEmpty();
    // The results are updated before they are shown. An empty query leaves the hidden list with
    // its last query.
    if (searching)
        m_results->setQuery(query);
    m_results->setVisible(searching);
    m_tabs->setVisible(!searching);
}

void SettingsSidebar::paintEvent(QPaintEvent*)
{
    // A sidebar tone: the window colour with a trace of the text colour.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(rect(), SettingsStyle::primary(palette(), 0.035));
}
