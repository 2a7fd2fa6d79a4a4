/*
 * Draws the settings block where the user describes a wallpaper, sends or copies the prompt for
 * it, and imports and manages the resulting files. The idea box is the only source of the prompt
 * text, read afresh at each press. Choosing, importing, animating or removing a wallpaper does not
 * touch the grid directly: it changes the store or the preferences, and their signals lead back to
 * a rebuild of the whole grid. The line under the grid shows the last import's error, or else the
 * store's own saving problem.
 */
#include "Features/CustomWallpapers/CustomWallpapersSection.h"

#include "Core/BackgroundMode.h"
#include "Features/CustomWallpapers/AIWallpaperPrompt.h"
#include "Features/CustomWallpapers/AddWallpaperTile.h"
#include "Features/CustomWallpapers/CustomWallpaperCard.h"
#include "Features/CustomWallpapers/CustomWallpaperStore.h"
#include "Features/CustomWallpapers/CustomWallpaperView.h"
#include "Platform/FileManager.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/IconTile.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"
#include "Ui/Layouts/LayoutItems.h"

#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

const QStringList& CustomWallpapersSection::ideas()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList list {QStringLiteral("Northern lights over a frozen lake"),
        QStringLiteral("A cozy rainy city at night, lo-fi colours"), QStringLiteral("Soft pastel waves at sunrise"),
        QStringLiteral("A quiet bamboo forest with drifting mist")};
    return list;
}

CustomWallpapersSection::CustomWallpapersSection(const WallpaperPaneServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("customWallpapers"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(14);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(
        new IconTile(QStringLiteral("sparkles"), QColor::fromRgbF(0.5f, 0.4f, 0.95f), 30), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(new SettingsText(QStringLiteral("Create your own with AI"), 14, QFont::DemiBold));
    auto* detail
        = new SettingsText(QStringLiteral("Describe any scene. Claude or ChatGPT draws it as a light, animated "
                                          "SVG, and you add the file here. Any wallpaper you can imagine, not "
                                          "just ours."),
            11, QFont::Light, SettingsStyle::Tone::secondary);
    detail->setWrapping(true);
    texts->addWidget(detail);
    header->addLayout(texts, 1);
    layout->addLayout(header);

    // Prompt builder.
    m_idea = new QPlainTextEdit;
    m_idea->setObjectName(QStringLiteral("wallpaperIdea"));
    m_idea->setPlaceholderText(QStringLiteral("Describe your wallpaper: a place, a mood, colours you love"));
    m_idea->setFont(SettingsStyle::font(13));
    const int line = QFontMetrics(m_idea->font()).lineSpacing();
    // Room for three lines of text plus 20 pixels for the frame and margins: a line spacing of 16
    // gives 3 * 16 + 20 = 68.
    m_idea->setFixedHeight(line * 3 + 20);
    layout->addWidget(m_idea);

    auto* strip = new QWidget;
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(6);
    for (const QString& suggestion : ideas()) {
        auto* button = new QPushButton(suggestion);
        button->setFlat(true);
        button->setFont(SettingsStyle::font(11));
        button->setCursor(Qt::PointingHandCursor);
        // The suggestion is captured by value, because the click comes long after the loop. It
        // replaces whatever has been typed.
        connect(button, &QPushButton::clicked, this, [this, suggestion] { setIdea(suggestion); });
        stripLayout->addWidget(button);
    }
    stripLayout->addStretch(1);
    auto* scroller = new QScrollArea;
    scroller->setWidget(strip);
    // The strip widens with the pane but not below the buttons' minimum width; past that it
    // scrolls instead of forcing the pane wider.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured once the buttons are in, since their font decides the height. With both scroll bars
    // off, no extra room is needed for one.
    scroller->setFixedHeight(strip->sizeHint().height());
    layout->addWidget(scroller);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    auto* claude = new QPushButton(QStringLiteral("Create with Claude"));
    claude->setDefault(true);
    auto* chatgpt = new QPushButton(QStringLiteral("Create with ChatGPT"));
    m_copy = new QPushButton(QStringLiteral("Copy prompt"));
    m_copy->setFlat(true);
    m_copy->setFont(SettingsStyle::font(11, QFont::Medium));
    connect(claude, &QPushButton::clicked, this, [this] {
        AIWallpaperPrompt::open(
            AIWallpaperPrompt::Service::claude, idea(), m_services.clipboard, m_services.openUrl, m_services.analytics);
    });
    connect(chatgpt, &QPushButton::clicked, this, [this] {
        AIWallpaperPrompt::open(AIWallpaperPrompt::Service::chatgpt, idea(), m_services.clipboard, m_services.openUrl,
            m_services.analytics);
    });
    connect(m_copy, &QPushButton::clicked, this, &CustomWallpapersSection::copyPrompt);
    actions->addWidget(claude);
    actions->addWidget(chatgpt);
    actions->addStretch(1);
    actions->addWidget(m_copy);
    layout->addLayout(actions);
    auto* note
        = new SettingsText(QStringLiteral("The prompt is copied too, in case the chat opens empty. When the file "
                                          "is ready, download it and add it below. Wallpapers show as a still "
                                          "picture; right-click one to animate it."),
            10.5, QFont::Normal, SettingsStyle::Tone::secondary);
    note->setWrapping(true);
    layout->addWidget(note);

    // Library.
    auto* caption = new SettingsText(
        QStringLiteral("Your wallpapers").toUpper(), 11, QFont::DemiBold, SettingsStyle::Tone::secondary);
    layout->addWidget(caption);
    // Three columns of equal stretch; rebuildLibrary divides by the same three when it places the
    // cards, so the two must change together.
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(10);
    for (int column = 0; column < 3; ++column)
        m_grid->setColumnStretch(column, 1);
    layout->addLayout(m_grid);
    m_errorLabel = new SettingsText(QString(), 11);
    m_errorLabel->setFixedColor(QColor(0xff, 0x95, 0x00));
    m_errorLabel->setWrapping(true);
    m_errorLabel->hide();
    layout->addWidget(m_errorLabel);

    connect(
        &m_services.store, &CustomWallpaperStore::wallpapersChanged, this, &CustomWallpapersSection::rebuildLibrary);
    connect(
        &m_services.store, &CustomWallpaperStore::saveProblemChanged, this, &CustomWallpapersSection::updateMessage);
    // A card is marked active only when both the chosen id and the background mode agree, so a
    // change of either one has to rebuild the grid.
    connect(
        &m_services.prefs, &PreferencesStore::customWallpaperIDChanged, this, &CustomWallpapersSection::rebuildLibrary);
    connect(
        &m_services.prefs, &PreferencesStore::backgroundModeChanged, this, &CustomWallpapersSection::rebuildLibrary);
    // The signals only report later changes, so the first state is filled in by hand.
    rebuildLibrary();
    updateMessage();
}

QString CustomWallpapersSection::idea() const
{
    return m_idea->toPlainText();
}

void CustomWallpapersSection::setIdea(const QString& idea)
{
    // Replaces the whole text and clears the box's undo history with it.
    m_idea->setPlainText(idea);
}

void CustomWallpapersSection::rebuildLibrary()
{
    // Later, not now: the card whose click or menu led here is still on
    // the stack.
    LayoutItems::deleteAllLater(m_grid);
    auto* tile = new AddWallpaperTile;
    tile->setObjectName(QStringLiteral("addWallpaper"));
    connect(tile, &AddWallpaperTile::clicked, this, &CustomWallpapersSection::pickFile);
    connect(tile, &AddWallpaperTile::fileDropped, this, [this](const QString& path) {
        // After the drop has finished, as a drop's handler must not block.
        QTimer::singleShot(0, this, [this, path] { add(path); });
    });
    m_grid->addWidget(tile, 0, 0);
    const PreferencesStore& prefs = m_services.prefs;
    // Cell 0 belongs to the add tile, so the cards start at 1: index 2 lands in row 0, column 2,
    // and index 3 in row 1, column 0.
    int index = 1;
    for (const CustomWallpaper& wallpaper : m_services.store.wallpapers()) {
        // The chosen id can stay in the preferences while another kind of background is in use; no
        // card is marked then.
        const bool active
            = prefs.backgroundMode() == BackgroundMode::custom && prefs.customWallpaperID() == wallpaper.id;
        // With animation off and an empty environment the view never prepares a player or starts a
        // frame timer, so a grid full of SVGs costs only their stills. A still that becomes ready
        // later is picked up by the view itself, without a rebuild here.
        auto* thumbnail = new CustomWallpaperView(m_services.store, wallpaper, false, {}, m_services.pool);
        auto* card = new CustomWallpaperCard(wallpaper, thumbnail, active);
        // The handlers hold their own copy of the wallpaper, as the loop's reference may be gone
        // by the time of a click.
        connect(card, &CustomWallpaperCard::clicked, this, [this, wallpaper] { choose(wallpaper); });
        // The position arrives in the card's coordinates, while the menu opens at a point on the
        // screen.
        connect(card, &CustomWallpaperCard::customContextMenuRequested, this,
            [this, card, wallpaper](const QPoint& at) { showMenu(wallpaper, card->mapToGlobal(at)); });
        m_grid->addWidget(card, index / 3, index % 3);
        ++index;
    }
}

void CustomWallpapersSection::pickFile()
{
    if (!m_services.pickFile)
        return;
    const QString path = m_services.pickFile(window());
    // An empty path means the user cancelled: nothing is imported and the message stays as it was.
    if (!path.isEmpty())
        add(path);
}

void CustomWallpapersSection::add(const QString& path)
{
    const auto result = m_services.store.importFile(path);
    // A result without a wallpaper must carry an error, which is dereferenced unchecked. The
    // preferences are left alone then, so the current background stays.
    if (!result.wallpaper) {
        m_error = CustomWallpaperStore::describe(*result.error);
        updateMessage();
        return;
    }
    // Not saved yet, it still shows at once; the line under the grid says
    // it is not kept until the library can be written.
    m_error.reset();
    updateMessage();
    // The id goes first: when the mode then turns to custom, it already names the new wallpaper.
    // The other way round, the previous choice could show for a moment.
    m_services.prefs.setCustomWallpaperID(result.wallpaper->id);
    m_services.prefs.setBackgroundMode(BackgroundMode::custom);
}

QString CustomWallpapersSection::message() const
{
    // An import error hides a saving problem until the next import succeeds and clears it.
    return m_error.value_or(m_services.store.saveProblem());
}

void CustomWallpapersSection::updateMessage()
{
    m_errorLabel->setText(message());
    // An empty message hides the label, so that it takes no space in the layout.
    m_errorLabel->setVisible(!message().isEmpty());
}

void CustomWallpapersSection::choose(const CustomWallpaper& wallpaper)
{
    // Id before mode, for the same reason as in add. The grid's new mark follows from the
    // preferences' signals.
    m_services.prefs.setCustomWallpaperID(wallpaper.id);
    m_services.prefs.setBackgroundMode(BackgroundMode::custom);
}

void CustomWallpapersSection::copyPrompt()
{
    if (m_services.clipboard)
        m_services.clipboard->setText(AIWallpaperPrompt::text(idea()));
    m_copied = true;
    updateCopied();
    // Each press schedules its own reset; none is cancelled.
    QTimer::singleShot(1500, this, [this] {
        // The section is the timer's context object, so this does not run if the section is
        // destroyed within the 1.5 seconds.
        m_copied = false;
        updateCopied();
    });
}

void CustomWallpapersSection::updateCopied()
{
    m_copy->setText(m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy prompt"));
}

void CustomWallpapersSection::showMenu(const CustomWallpaper& wallpaper, const QPoint& global)
{
    // Lives on the stack, which works because exec returns only after the menu has closed. The
    // chosen action runs inside that call, so a rebuild it causes happens while the card's signal
    // is still being handled.
    QMenu menu(this);
    if (wallpaper.kind == CustomWallpaper::Kind::svg) {
        QAction* animate = menu.addAction(QStringLiteral("Animate (uses more energy)"));
        animate->setCheckable(true);
        // Set before the connection below, so that showing the current state does not count as a
        // switch and write to the store. A wallpaper with no choice recorded appears unchecked.
        animate->setChecked(wallpaper.animated.value_or(false));
        connect(animate, &QAction::toggled, this,
            [this, wallpaper](bool on) { m_services.store.setAnimated(wallpaper, on); });
        menu.addSeparator();
    }
    menu.addAction(QStringLiteral("Show in File Manager"), this,
        [this, wallpaper] { m_services.files.reveal(m_services.store.pathOf(wallpaper.fileName)); });
    menu.addAction(QStringLiteral("Remove"), this, [this, wallpaper] { m_services.store.remove(wallpaper); });
    menu.exec(global);
}

void CustomWallpapersSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(rect().topLeft(), rect().bottomRight());
    fill.setColorAt(0, QColor::fromRgbF(0.42f, 0.36f, 0.95f, 0.1f));
    fill.setColorAt(1, SettingsStyle::primary(palette(), 0.03));
    painter.setBrush(fill);
    painter.setPen(QPen(SettingsStyle::primary(palette(), 0.07), 1));
    // The one-pixel pen is centred on the outline, so half a pixel of inset keeps it whole and
    // sharp inside the widget: a 400 by 300 section gets a 399 by 299 outline starting at 0.5,
    // 0.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}
