/*
 * Builds the list of one provider's accounts, with a line of text in place of the rows when there
 * are none. The constructor reads the connections from the store once and keeps no reference to
 * it. Clicks leave through the callbacks: onSelect with the id of the row's connection, and onAdd
 * for the button. AccountRow paints itself entirely.
 */
#include "Features/Integrations/ProviderConnectionsList.h"

#include "Features/Integrations/IntegrationsLook.h"
#include "Features/Integrations/IntegrationsStore.h"
#include "Render/Icons.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One account: its name over Active or Paused, a chevron at the end; the
// whole rounded row takes the click.
class AccountRow : public QAbstractButton
{
public:
    AccountRow(const QString& name, bool enabled)
        : m_state(enabled ? QStringLiteral("Active") : QStringLiteral("Paused"))
    {
        // The user's own name: an "&" is text, never a shortcut.
        setText(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Holds the name unescaped: "R&D" is "R&&D" as the button's text but stays "R&D" here, and
        // this is what paintEvent() draws.
        setAccessibleName(name);
        setAccessibleDescription(m_state);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // 24 is the padding of 12 above and below, 2 the gap between the lines. paintEvent() uses
        // the same offsets and fonts, so change both together. Rounding up keeps the last line
        // from being cut.
        const double height = 24 + QFontMetricsF(SettingsStyle::font(13, QFont::Medium)).height() + 2
            + QFontMetricsF(SettingsStyle::font(11)).height();
        return QSize(300, int(std::ceil(height)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& colours = palette();
        SettingsStyle::paintCard(painter, QRectF(rect()), colours, 12, isDown() ? 0.08 : 0.04, hasFocus() ? 0.3 : 0.0);
        const QFontMetricsF name(SettingsStyle::font(13, QFont::Medium));
        const QFontMetricsF state(SettingsStyle::font(11));
        // Takes off both side margins of 12, a gap of 12 and the chevron's 11. A row 300 wide
        // leaves 253 for text, ending at 265, and the chevron starts at 277.
        const double textWidth = width() - 24 - 12 - 11;
        painter.setFont(SettingsStyle::font(13, QFont::Medium));
        painter.setPen(SettingsStyle::primary(colours));
        // A name too long for that space ends in an ellipsis, so it does not run under the
        // chevron.
        painter.drawText(QRectF(12, 12, textWidth, name.height()), Qt::AlignLeft | Qt::AlignVCenter,
            name.elidedText(accessibleName(), Qt::ElideRight, textWidth));
        painter.setFont(SettingsStyle::font(11));
        painter.setPen(SettingsStyle::secondary(colours));
        painter.drawText(
            QRectF(12, 12 + name.height() + 2, textWidth, state.height()), Qt::AlignLeft | Qt::AlignVCenter, m_state);
        Icons::paint(painter, QRectF(width() - 12 - 11, (height() - 11) / 2.0, 11, 11), QStringLiteral("chevron.right"),
            SettingsStyle::tertiary(colours));
    }

private:
    QString m_state;
};

} // namespace

ProviderConnectionsList::ProviderConnectionsList(const IntegrationsStore& store, const QString& provider,
    const QString& title, const QString& subtitle, std::function<void(const QUuid&)> onSelect,
    std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new PaneHeader(title, subtitle));
    const QList<IntegrationConnection> connections = store.connectionsFor(provider);
    if (connections.isEmpty()) {
        layout->addWidget(new SettingsText(emptyText(title), 12, QFont::Normal, SettingsStyle::Tone::secondary));
    } else {
        // The rows sit in a layout of their own to be 8 apart while the main layout keeps 16. They
        // are created without a parent and get this widget as theirs when addLayout() is called.
        auto* rows = new QVBoxLayout;
        rows->setSpacing(8);
        for (const IntegrationConnection& connection : connections) {
            auto* row = new AccountRow(connection.name, connection.enabled);
            // The id is copied because the connection belongs to a list local to this constructor,
            // which is gone by the time of a click.
            connect(row, &QAbstractButton::clicked, this, [onSelect, id = connection.id] { onSelect(id); });
            rows->addWidget(row);
        }
        layout->addLayout(rows);
    }
    QPushButton* add = IntegrationsLook::borderedButton(QStringLiteral("Add another account"));
    add->setIcon(
        QIcon(QPixmap::fromImage(Icons::image(QStringLiteral("plus.circle"), 32, IntegrationsLook::indigo()))));
    connect(add, &QPushButton::clicked, this, [onAdd] { onAdd(); });
    layout->addWidget(add, 0, Qt::AlignLeft);
}

QString ProviderConnectionsList::emptyText(const QString& title)
{
    // For the title "Polar" this reads "No accounts yet. Add one to connect Polar."
    return QStringLiteral("No accounts yet. Add one to connect ") + title + QLatin1Char('.');
}
