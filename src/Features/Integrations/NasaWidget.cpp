/*
 * Shows the picture of the day held by AppState. The constructor fills the content directly; later
 * apodChanged signals pass through a Coalescer to refresh(), which compares the new record with
 * the held one and stops when they are equal. apply() sets the content and its decoded picture
 * together, so preferredWidth() and draw() can read both without decoding again.
 */
#include "Features/Integrations/NasaWidget.h"

#include "Platform/Coalescer.h"
#include "Render/Fonts.h"
#include "State/AppState.h"
#include "Ui/SectionLabel.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kPictureRadius = 12;
constexpr int kPixelsPerPoint = 2;

QFont titleFont()
{
    return Fonts::font(14, QFont::Light, Fonts::Design::rounded);
}

QString caption()
{
    return QStringLiteral("Picture of the day").toUpper();
}

// The largest part of a source of the given size with the target's aspect
// ratio, centred. Empty for an empty source.
QRect centredCrop(const QSize& source, const QSize& target)
{
    if (source.isEmpty() || target.isEmpty())
        return QRect();
    const double sourceAspect = double(source.width()) / source.height();
    const double targetAspect = double(target.width()) / target.height();
    // One side stays whole and the other is cut. A 1000 x 1000 source for a 520 x 300 target has
    // the smaller aspect (1 against 1.733), so its height becomes 577 and the crop starts at (0,
    // 211). The clamp keeps at least one pixel for extreme shapes.
    QSize crop = source;
    if (sourceAspect > targetAspect)
        crop.setWidth(std::clamp(int(std::lround(source.height() * targetAspect)), 1, source.width()));
    else
        crop.setHeight(std::clamp(int(std::lround(source.width() / targetAspect)), 1, source.height()));
    return QRect(QPoint((source.width() - crop.width()) / 2, (source.height() - crop.height()) / 2), crop);
}
} // namespace

NasaWidget::NasaWidget(const Palette& palette, const AppState& state, QWidget* parent)
    : DrawnContentView(parent)
    , m_palette(palette)
    , m_state(state)
{
    // Goes to apply() rather than refresh(), so contentUpdated() is not called during
    // construction.
    apply(content(state));
    auto* refresher = new Coalescer([this] { refresh(); }, this);
    connect(&state, &AppState::apodChanged, refresher, &Coalescer::trigger);
}

QImage NasaWidget::pictureToFill(const QByteArray& bytes, const QSize& points)
{
    const QSize pixels = points * kPixelsPerPoint;
    if (bytes.isEmpty() || pixels.isEmpty())
        return QImage();
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize source = reader.size();
    // reader.size() is the stored size, before the automatic transform. A quarter turn swaps the
    // sides, which would make a crop worked out from it wrong, so those pictures take the full
    // decode below. The flag is also set for a 270 degree turn.
    if (source.isValid() && !source.isEmpty()
        && !reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) {
        // Cut and scale while decoding where the format allows it; the
        // result never grows beyond the frame, whatever the source's shape.
        reader.setClipRect(centredCrop(source, pixels));
        // The clip already has the frame's aspect ratio, so scaling it to the exact pixel size
        // does not visibly distort it.
        reader.setScaledSize(pixels);
        QImage image = reader.read();
        if (!image.isNull())
            return image.size() == pixels ? image
                                          : image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return QImage();
    }
    QImage image = reader.read();
    // The size is read after the transform, so the crop fits the upright picture. A failed read
    // has an empty size and gives an empty crop, which the next check turns into a null image.
    const QRect crop = centredCrop(image.size(), pixels);
    if (crop.isEmpty())
        return QImage();
    return image.copy(crop).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<NasaWidget::Content> NasaWidget::content(const AppState& state)
{
    if (!state.apod())
        return std::nullopt;
    return Content {state.apod()->title, state.apod()->imageData};
}

void NasaWidget::refresh()
{
    std::optional<Content> next = content(m_state);
    if (next == m_content)
        return;
    apply(std::move(next));
    contentUpdated();
}

void NasaWidget::apply(std::optional<Content> content)
{
    m_content = std::move(content);
    // A record without bytes, or with bytes that do not decode, leaves a null picture; the caption
    // and title are still drawn.
    m_picture = m_content && m_content->imageData
        ? pictureToFill(*m_content->imageData, QSize(kPictureWidth, kPictureHeight))
        : QImage();
}

int NasaWidget::preferredWidth() const
{
    if (!m_content)
        return 0;
    int width = QFontMetrics(SectionLabel::labelFont()).horizontalAdvance(caption());
    if (hasPicture())
        width = std::max(width, kPictureWidth);
    // A title 400 wide counts as 260 here, because draw() wraps it at kTitleWidth.
    width = std::max(width, std::min(QFontMetrics(titleFont()).horizontalAdvance(m_content->title) + 1, kTitleWidth));
    return std::min(width, kMaxWidth);
}

DrawnContentView::Drawing NasaWidget::draw(int width) const
{
    Drawing drawing;
    if (!m_content)
        return drawing;
    width = std::min(width, kMaxWidth);
    const WrappedText label(caption(), SectionLabel::labelFont(), width, 1);
    drawing.texts.append({label, QPointF(0, 0), m_palette.textAt(0.45)});
    int y = label.height() + kRowSpacing;
    int used = label.width();
    if (hasPicture()) {
        drawing.pictures.append(
            {m_picture, QRectF(0, y, kPictureWidth, kPictureHeight), kPictureRadius, faded(m_palette.text, 0.08)});
        y += kPictureHeight + kRowSpacing;
        used = std::max(used, kPictureWidth);
    }
    const WrappedText title(m_content->title, titleFont(), std::min(width, kTitleWidth), kTitleLines);
    drawing.texts.append({title, QPointF(0, y), faded(m_palette.text, 0.85)});
    y += title.height();
    // Reports the width really used, not the width offered, and at least 1.
    drawing.size = QSize(std::max({used, title.width(), 1}), y);
    return drawing;
}
