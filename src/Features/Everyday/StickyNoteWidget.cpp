#include "Features/Everyday/StickyNoteWidget.h"

#include "Features/Everyday/EverydayButton.h"
#include "Features/Everyday/EverydaySettings.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr int kButtonInset = 6;
}

StickyNoteWidget::StickyNoteWidget(
    const Palette& palette, bool inNotch, EverydaySettings& settings, std::function<void()> openEditor, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_settings(settings)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_inNotch) {
        m_edit = new EverydayButton(EverydayButton::Shape::circle, QString(), QString(), m_palette, this);
        connect(m_edit, &QAbstractButton::clicked, this, [openEditor] {
            if (openEditor)
                openEditor();
        });
        m_edit->show();
    }
    connect(&m_settings, &EverydaySettings::changed, this, [this](const QString& key) {
        if (key == EverydaySettings::stickyText.key || key == EverydaySettings::stickyColor.key
            || key == EverydaySettings::stickyFont.key)
            refresh();
    });
    refresh();
}

void StickyNoteWidget::refresh()
{
    const QString text = m_settings.value(EverydaySettings::stickyText);
    m_card = std::make_unique<StickyNoteCard>(text,
        StickyNote::paperFromStored(m_settings.value(EverydaySettings::stickyColor)),
        StickyNote::handFromStored(m_settings.value(EverydaySettings::stickyFont)));
    if (m_edit) {
        // White space alone counts as a note here.
        const bool empty = text.isEmpty();
        m_edit->setSymbol(empty ? QStringLiteral("square.and.pencil") : QStringLiteral("pencil"));
        m_edit->setToolTip(empty ? tr("Write a note") : tr("Edit note"));
        const QSize size = sizeHint();
        m_edit->setGeometry(size.width() - kButtonInset - EverydayButton::kCircleSide, kButtonInset,
            EverydayButton::kCircleSide, EverydayButton::kCircleSide);
    }
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

QSize StickyNoteWidget::sizeHint() const
{
    const QSizeF size = m_card->size();
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void StickyNoteWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_card->paint(painter, QPointF(0, 0));
}
