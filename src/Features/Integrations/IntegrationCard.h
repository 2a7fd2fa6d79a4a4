#pragma once

#include <QAbstractButton>

// One card of the integrations catalogue: the provider's symbol with its
// status badge (green "Connected", orange counts), its name, a one-line
// blurb and, for services that need none, "No API key needed". The whole
// rounded card is the button.
class IntegrationCard : public QAbstractButton
{
    Q_OBJECT
public:
    struct Look {
        QString icon;
        QString name;
        QString blurb;
        QString status; // empty: no badge
        bool isAdd = false; // the symbol takes the accent colour
        bool noKey = false;
    };

    explicit IntegrationCard(Look look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    // Green for exactly "Connected", orange for any other status.
    static bool isGreenStatus(const QString& status);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};
