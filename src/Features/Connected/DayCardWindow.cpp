/*
 * Builds the share window and turns its current card into a PNG for the clipboard, a chosen file
 * or the desktop's chooser. present() takes the snapshot and resets the switches; from then on the
 * two check boxes are themselves the state that updatePreview() and png() both read, so preview
 * and picture are made with the same options. The picture is encoded afresh for each copy, save or
 * share. share() may leave files on disk, tracked in m_pendingFiles and m_shareFolder, which
 * closing or destroying the window clears.
 */
#include "Features/Connected/DayCardWindow.h"

#include "Features/Connected/DayCardExporter.h"
#include "Features/Connected/DayCardView.h"
#include "Platform/Scheduler.h"
#include "Platform/ShareService.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "State/Analytics.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

constexpr double kPreviewScale = 0.68;
constexpr std::chrono::milliseconds kCopiedFor {1600};

QIcon symbol(const QString& name, const QColor& colour)
{
    return QIcon(QPixmap::fromImage(Icons::image(name, 32, colour)));
}

} // namespace

DayCardWindow::DayCardWindow(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_services(std::move(services))
{
    setWindowTitle(QStringLiteral("Share my day"));
    setObjectName(QStringLiteral("dayCardWindow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 20);
    column->setSpacing(16);

    m_preview = new DayCardView(kPreviewScale, m_services.framing, this);
    column->addWidget(m_preview, 0, Qt::AlignHCenter);

    auto* toggles = new QHBoxLayout;
    toggles->setSpacing(18);
    toggles->addStretch(1);
    m_apps = new QCheckBox(QStringLiteral("Apps"), this);
    m_weather = new QCheckBox(QStringLiteral("Weather"), this);
    for (QCheckBox* box : {m_apps, m_weather}) {
        box->setFont(Fonts::font(12, QFont::Normal, Fonts::Design::rounded));
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, &DayCardWindow::updatePreview);
        toggles->addWidget(box);
    }
    toggles->addStretch(1);
    column->addLayout(toggles);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    const QColor tone = palette().color(QPalette::ButtonText);
    m_copy = new QPushButton(symbol(QStringLiteral("doc.on.doc"), tone), QStringLiteral("Copy"), this);
    m_save = new QPushButton(symbol(QStringLiteral("arrow.down.circle"), tone), QStringLiteral("Save…"), this);
    m_share = new QPushButton(symbol(QStringLiteral("square.and.arrow.up"), tone), QStringLiteral("Share…"), this);
    m_share->setDefault(true);
    m_copy->setVisible(m_services.clipboard != nullptr);
    m_share->setVisible(m_services.share != nullptr);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    buttons->addWidget(m_share);
    column->addLayout(buttons);
    connect(m_copy, &QPushButton::clicked, this, &DayCardWindow::copy);
    connect(m_save, &QPushButton::clicked, this, &DayCardWindow::save);
    connect(m_share, &QPushButton::clicked, this, &DayCardWindow::share);

    auto* note = new QLabel(QStringLiteral("Made on your computer. Nothing is shared until you choose to."), this);
    note->setTextFormat(Qt::PlainText);
    note->setFont(Fonts::font(11, QFont::Normal, Fonts::Design::rounded));
    note->setForegroundRole(QPalette::PlaceholderText);
    note->setAlignment(Qt::AlignHCenter);
    column->addWidget(note);

    setFixedWidth(int(kPreviewScale * DayCardPainter::kWidth + 48 + 36));
}

DayCardWindow::~DayCardWindow()
{
    // Covers a window that is destroyed without being closed first. After a close the list and the
    // folder name are already empty, and this does nothing.
    removePendingFiles();
}

void DayCardWindow::present(const DayCardData& data)
{
    // Read before show(), which would make it true: only a window that was not open is sized and
    // centred.
    const bool wasOpen = isVisible();
    m_data = data;
    m_copied = false;
    m_copiedReset.reset();
    m_copy->setText(QStringLiteral("Copy"));
    // With the signals blocked, switching the boxes on does not reach updatePreview() through
    // toggled; the call below does it once, after the new data and both switches are in place.
    const QSignalBlocker appsBlocker(m_apps);
    const QSignalBlocker weatherBlocker(m_weather);
    m_apps->setChecked(true);
    m_weather->setChecked(true);
    m_weather->setEnabled(data.weatherText.has_value());
    updatePreview();
    if (!wasOpen) {
        adjustSize();
        // rect().center() is the window's own middle, so a 451 x 601 window on a screen centred at
        // (960, 540) goes to (735, 240). The size has to be settled by adjustSize() before this.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // Has to come before the focus is set: isVisible() on the Share button is false until its
    // window is shown, and the focus would go to Save.
    show();
    raise();
    activateWindow();
    // The default button takes the keyboard, as in a dialog.
    if (m_share->isVisible())
        m_share->setFocus();
    else
        m_save->setFocus();
}

bool DayCardWindow::showApps() const
{
    return m_apps->isChecked();
}

bool DayCardWindow::showWeather() const
{
    return m_weather->isChecked();
}

void DayCardWindow::setShowApps(bool on)
{
    // Goes through the check box, so a change reaches the preview by its toggled signal; setting
    // the value it already has does nothing.
    m_apps->setChecked(on);
}

void DayCardWindow::setShowWeather(bool on)
{
    m_weather->setChecked(on);
}

bool DayCardWindow::isWeatherToggleEnabled() const
{
    return m_weather->isEnabled();
}

void DayCardWindow::updatePreview()
{
    m_preview->setCard(m_data, DayCardPainter::Options {showApps(), showWeather()});
}

std::optional<QByteArray> DayCardWindow::png() const
{
    return DayCardExporter::png(m_data, DayCardPainter::Options {showApps(), showWeather()},
        m_services.framing ? m_services.framing() : FramingSettings());
}

void DayCardWindow::copy()
{
    if (!m_services.clipboard)
        return;
    const auto bytes = png();
    if (!bytes)
        return;
    // The clipboard takes ownership of the mime data. It carries the PNG bytes as they are and a
    // decoded image too, for programs that ask for image data rather than image/png.
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), *bytes);
    mime->setImageData(QImage::fromData(*bytes));
    m_services.clipboard->setMimeData(mime);
    m_copied = true;
    m_copy->setText(QStringLiteral("Copied"));
    m_services.analytics.track(QStringLiteral("day_card_shared"), {{QStringLiteral("via"), QStringLiteral("copy")}});
    QPointer<DayCardWindow> self(this);
    // A copy made while the label still says Copied starts no second timer: after copies at 0 and
    // 1000 ms the label goes back at 1600 ms. The callback drops the handle last, so that the next
    // copy can start a timer again.
    if (!m_copiedReset) {
        m_copiedReset = m_services.scheduler.singleShot(kCopiedFor, [self] {
            if (!self)
                return;
            self->m_copied = false;
            self->m_copy->setText(QStringLiteral("Copy"));
            self->m_copiedReset.reset();
        });
    }
}

void DayCardWindow::save()
{
    if (m_dialog) {
        m_dialog->raise();
        return;
    }
    m_dialog = new QFileDialog(this, QStringLiteral("Save"));
    m_dialog->setObjectName(QStringLiteral("dayCardSaveDialog"));
    m_dialog->setAcceptMode(QFileDialog::AcceptSave);
    m_dialog->setFileMode(QFileDialog::AnyFile);
    m_dialog->setNameFilter(QStringLiteral("PNG image (*.png)"));
    m_dialog->setDefaultSuffix(QStringLiteral("png"));
    m_dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    m_dialog->selectFile(DayCardExporter::fileName(m_data.date));
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { writeTo(path); });
    m_dialog->open();
}

bool DayCardWindow::writeTo(const QString& path)
{
    if (path.isEmpty())
        return false;
    const auto bytes = png();
    if (!bytes)
        return false;
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed or
    // short write leaves a file already at this path as it was.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size() && file.commit();
    m_services.analytics.track(QStringLiteral("day_card_shared"), {{QStringLiteral("via"), QStringLiteral("save")}});
    if (written)
        Q_EMIT saved(path);
    return written;
}

void DayCardWindow::share()
{
    if (!m_services.share)
        return;
    const auto bytes = png();
    if (!bytes)
        return;
    // One folder serves the shares until the window closes, and is made again if something has
    // deleted it meanwhile. Auto-remove is off because the folder object ends with this block,
    // while the file has to outlive the function.
    if (m_shareFolder.isEmpty() || !QDir(m_shareFolder).exists()) {
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kivo-day-card-XXXXXX"));
        if (!folder.isValid())
            return;
        folder.setAutoRemove(false);
        m_shareFolder = folder.path();
    }
    const QString path = m_shareFolder + QLatin1Char('/') + DayCardExporter::fileName(m_data.date);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return;
    // Sharing the same day again overwrites the same file, so its path is listed once. It is
    // listed before share() is called, so the callback finds it to remove even if the answer comes
    // at once.
    if (!m_pendingFiles.contains(path))
        m_pendingFiles.append(path);
    QPointer<DayCardWindow> self(this);
    m_services.share->share(path, [self, path](ShareService::Outcome outcome) {
        if (!self)
            return;
        // The chooser keeps its own handle on the file: the copy on disk is
        // no longer needed. The file manager needs it until the window goes.
        if (outcome != ShareService::Outcome::shownInFolder) {
            QFile::remove(path);
            self->m_pendingFiles.removeAll(path);
        }
        if (outcome != ShareService::Outcome::failed) {
            self->m_services.analytics.track(
                QStringLiteral("day_card_shared"), {{QStringLiteral("via"), QStringLiteral("share")}});
            Q_EMIT self->shared();
        }
    });
}

void DayCardWindow::closeEvent(QCloseEvent* event)
{
    removePendingFiles();
    QWidget::closeEvent(event);
}

void DayCardWindow::removePendingFiles()
{
    // The files go first, as rmdir() removes only an empty folder. Clearing the folder name makes
    // the next share() create a new one.
    for (const QString& path : std::as_const(m_pendingFiles))
        QFile::remove(path);
    m_pendingFiles.clear();
    if (!m_shareFolder.isEmpty())
        QDir().rmdir(m_shareFolder);
    m_shareFolder.clear();
}
