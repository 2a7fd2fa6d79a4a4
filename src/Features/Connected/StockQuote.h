#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One symbol's quote as the chart feed gives it, and its stored JSON form
// (dates as seconds since 2001-01-01 UTC; absent optionals left out).
struct StockQuote {
    QString symbol; // as the service spells it
    QString name;
    double price = 0;
    double previousClose = 0;
    QString currency = QStringLiteral("USD");
    QList<double> points; // the day's 5-minute closes
    std::optional<QDateTime> sessionStart;
    std::optional<QDateTime> sessionEnd;
    std::optional<QString> instrument;
    QDateTime updated;

    bool operator==(const StockQuote&) const = default;

    QString id() const { return symbol; }
    bool isCrypto() const { return instrument == QStringLiteral("CRYPTOCURRENCY"); }
    // Now lies within the regular trading period (both bounds count).
    bool isInSession(const QDateTime& now) const;

    QJsonObject toJson() const;
    // Absent when a required member is missing or of another type.
    static std::optional<StockQuote> fromJson(const QJsonObject& object);
};
