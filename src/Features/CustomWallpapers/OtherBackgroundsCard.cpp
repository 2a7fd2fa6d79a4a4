/*
 * Shows three background tiles and, in the solid mode, a colour picker and a strip of presets.
 * Control runs in a loop: a click just writes to the preferences store, and the store's change
 * signals call refresh, which brings the description, tiles, swatch, picker and presets in line
 * with what is stored. The card keeps no copy of the mode or colour. Changes made elsewhere take
 * the same path as clicks here.
 */
#include "Features/CustomWallpapers/OtherBackgroundsCard.h"

#include "Core/BackgroundMode.h"
#include "Features/CustomWallpapers/ModeTile.h"
#include "Render/Icons.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"
#include "Ui/BackgroundPresets.h"
#include "Ui/ColorHelpers.h"
#include "Ui/Layouts/LayoutItems.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The solid tile's colour while none is stored.
const QString kDefaultSwatch = QStringLiteral("#0D0F1F");

// Live and custom have no tile of their own, so their texts invite the user to switch to one of
// the three. The empty string after the switch covers a value outside the listed modes.
QString descriptionFor(BackgroundMode mode)
{
    switch (mode) {
    case BackgroundMode::live:
        return QStringLiteral("Prefer something simpler? Pick one to use it instead of a live scene.");
    case BackgroundMode::solid:
        return QStringLiteral("A single static color. Pick a preset or your own.");
    case BackgroundMode::automatic:
        return QStringLiteral("Shifts with the time of day: warmer at midday, deep at night.");
    case BackgroundMode::transparent:
        return QStringLiteral("Your desktop wallpaper shows through. Set how solid the widgets sit on top.");
    case BackgroundMode::custom:
        return QStringLiteral("You're using your own wallpaper. Pick one of these to use it instead.");
    }
    return QString();
}

} // namespace

OtherBackgroundsCard::OtherBackgroundsCard(PreferencesStore& prefs, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
{
    setObjectName(QStringLiteral("otherBackgrounds"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* symbol = new SymbolView(QStringLiteral("paintpalette"), 16, SettingsStyle::Tone::primary);
    symbol->setFixedWidth(26);
    header->addWidget(symbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new SettingsText(QStringLiteral("Other backgrounds"), 13, QFont::Medium));
    m_description = new SettingsText(QString(), 11, QFont::Light, SettingsStyle::Tone::secondary);
    m_description->setWrapping(true);
    texts->addWidget(m_description);
    header->addLayout(texts, 1);
    layout->addLayout(header);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // Builds one tile and adds it to both the row and m_tiles. The click handler does not mark the
    // tile as selected; that is left to refresh, so the highlight follows the stored mode.
    const auto tile = [&](const QString& title, BackgroundMode mode, ModeTile::Swatch swatch) {
        auto* button = new ModeTile(title, std::move(swatch));
        // Lets refresh match a tile to the stored mode without a separate table.
        button->setProperty("mode", rawValue(mode));
        connect(button, &ModeTile::clicked, this, [this, mode] { m_prefs.setBackgroundMode(mode); });
        row->addWidget(button, 1);
        m_tiles.append(button);
    };
    // Has to stay the first tile, because refresh sets the swatch on m_tiles.first(). It starts
    // with no swatch and gets one from the refresh that ends this constructor.
    tile(QStringLiteral("Solid color"), BackgroundMode::solid, {});
    tile(QStringLiteral("Time of day"), BackgroundMode::automatic, [](QPainter& p, const QRectF& r, const QPalette&) {
        QLinearGradient gradient(r.topRight(), r.bottomLeft());
        gradient.setColorAt(0, QColor::fromRgbF(0.95f, 0.72f, 0.45f));
        gradient.setColorAt(1, QColor::fromRgbF(0.10f, 0.13f, 0.30f));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(r);
    });
    tile(QStringLiteral("Transparent"), BackgroundMode::transparent,
        [](QPainter& p, const QRectF& r, const QPalette& palette) {
            QPen pen(SettingsStyle::primary(palette, 0.35), 1.2);
            // Qt counts dashes in pen widths, hence the division: 3 / 1.2 is 2.5 widths, and 2.5 *
            // 1.2 draws 3 pixels.
            pen.setDashPattern({3 / 1.2, 3 / 1.2});
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // Moved in by half the pen's width, which keeps the whole outline inside the swatch.
            p.drawEllipse(r.adjusted(0.6, 0.6, -0.6, -0.6));
            Icons::paint(p, QRectF(r.center() - QPointF(5.5, 5.5), QSizeF(11, 11)), QStringLiteral("photo"),
                SettingsStyle::secondary(palette));
        });
    layout->addLayout(row);

    m_solid = new QWidget;
    auto* solid = new QVBoxLayout(m_solid);
    solid->setContentsMargins(0, 0, 0, 0);
    solid->setSpacing(10);
    auto* custom = new QHBoxLayout;
    custom->setSpacing(10);
    custom->addWidget(new SettingsText(QStringLiteral("Custom color"), 12, QFont::Medium));
    custom->addStretch(1);
    auto* picker = new QPushButton;
    picker->setObjectName(QStringLiteral("colorPicker"));
    picker->setAccessibleName(QStringLiteral("Custom color"));
    picker->setFixedSize(44, 24);
    connect(picker, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(pickerColor(), this, QStringLiteral("Custom color"));
        // A cancelled dialog returns an invalid colour; the stored colour and mode then stay as
        // they were.
        if (chosen.isValid())
            pickColor(chosen);
    });
    custom->addWidget(picker);
    solid->addLayout(custom);
    auto* strip = new QWidget;
    m_presets = new QHBoxLayout(strip);
    m_presets->setContentsMargins(0, 4, 0, 4);
    m_presets->setSpacing(10);
    auto* scroller = new QScrollArea;
    scroller->setWidget(strip);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setFixedHeight(70);
    solid->addWidget(scroller);
    layout->addWidget(m_solid);

    connect(&m_prefs, &PreferencesStore::backgroundModeChanged, this, &OtherBackgroundsCard::refresh);
    connect(&m_prefs, &PreferencesStore::backgroundHexChanged, this, &OtherBackgroundsCard::refresh);
    // Comes last because refresh uses the tiles, the solid controls and the preset row, which must
    // all exist by now.
    refresh();
}

QString OtherBackgroundsCard::description() const
{
    return m_description->text();
}

bool OtherBackgroundsCard::showsColorControls() const
{
    // Asks isHidden, not isVisible: isVisible is also false while the card or its window is not
    // shown, whatever the mode.
    return !m_solid->isHidden();
}

QColor OtherBackgroundsCard::pickerColor() const
{
    const auto stored = m_prefs.backgroundHex();
    const auto parsed = stored ? ColorHelpers::fromHex(*stored) : std::nullopt;
    // Used both when nothing is stored and when the text can't be read as a colour. The parts are
    // 12.75, 15.3 and 30.6 of 255, about the 0D, 0F and 1F of kDefaultSwatch.
    return parsed.value_or(QColor::fromRgbF(0.05f, 0.06f, 0.12f));
}

void OtherBackgroundsCard::pickColor(const QColor& color)
{
    // Each setter can lead to a refresh. With the colour written first, the solid mode does not
    // come up with the previous colour.
    m_prefs.setBackgroundHex(ColorHelpers::hexString(color));
    m_prefs.setBackgroundMode(BackgroundMode::solid);
}

// Serves both signals and redoes everything each time, so it does not matter which preference
// changed. In the live and custom modes no tile matches and none is selected.
void OtherBackgroundsCard::refresh()
{
    const BackgroundMode mode = m_prefs.backgroundMode();
    m_description->setText(descriptionFor(mode));
    for (ModeTile* tile : std::as_const(m_tiles))
        tile->setSelected(tile->property("mode").toString() == rawValue(mode));
    // The solid tile's swatch is the stored colour (black when unreadable).
    const QString hex = m_prefs.backgroundHex().value_or(kDefaultSwatch);
    const QColor swatch = ColorHelpers::fromHex(hex).value_or(QColor(Qt::black));
    // The colour is captured by value because the tile calls this at paint time, long after
    // refresh has returned.
    m_tiles.first()->setSwatch([swatch](QPainter& p, const QRectF& r, const QPalette&) {
        p.setPen(Qt::NoPen);
        p.setBrush(swatch);
        p.drawEllipse(r);
    });
    // The picker is found by the object name given in the constructor; changing one name without
    // the other would leave the button without its colour.
    if (auto* picker = m_solid->findChild<QPushButton*>(QStringLiteral("colorPicker")))
        picker->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(pickerColor().name()));
    m_solid->setVisible(mode == BackgroundMode::solid);
    rebuildPresets();
}

void OtherBackgroundsCard::rebuildPresets()
{
    // A click on a preset can lead back here through setBackgroundHex and refresh while that
    // button is still sending its signal, so the old buttons must not be destroyed on the spot.
    LayoutItems::deleteAllLater(m_presets);
    const auto stored = m_prefs.backgroundHex();
    for (const BackgroundPresets::Preset& preset : BackgroundPresets::all()) {
        // Exact text: a lower-case copy of a preset's colour selects nothing.
        const bool selected = stored && *stored == preset.hex;
        auto* button = new QPushButton(preset.name);
        button->setObjectName(QStringLiteral("preset") + preset.hex);
        button->setFlat(true);
        button->setCheckable(true);
        button->setChecked(selected);
        button->setFont(SettingsStyle::font(10, QFont::Medium));
        const QColor colour = ColorHelpers::fromHex(preset.hex).value_or(QColor(Qt::black));
        QPixmap dot(34, 34);
        dot.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is handed to the icon.
            QPainter painter(&dot);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(colour);
            painter.setPen(selected ? QPen(SettingsStyle::accent(palette()), 2) : QPen(QColor(255, 255, 255, 31), 1));
            // The circle runs from 1 to 33 in a pixmap of 34. The selected pen, 2 wide, reaches 1
            // pixel outwards and so just fits.
            painter.drawEllipse(QRectF(1, 1, 32, 32));
        }
        button->setIcon(dot);
        button->setIconSize(QSize(34, 34));
        const QString hex = preset.hex;
        // Writes the colour alone; the mode needs no change, as the strip is shown just in the
        // solid mode.
        connect(button, &QPushButton::clicked, this, [this, hex] { m_prefs.setBackgroundHex(hex); });
        m_presets->addWidget(button);
    }
    // Takes up the spare width, so the presets stay together at the left.
    m_presets->addStretch(1);
}

void OtherBackgroundsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SettingsStyle::paintCard(painter, rect(), palette(), 12, 0.04);
}
