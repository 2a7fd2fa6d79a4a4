/*
 * Answers a typed currency pair with one record passed to done. A fetch normalises the pair, tries
 * the cache, checks the pair's shape and only then asks the service. Cached and malformed pairs
 * are answered before fetch returns, so a caller must be ready for done by then.
 */
#include "Features/Integrations/CurrencyService.h"

#include "Core/JsonNumbers.h"
#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"

#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <memory>

QString CurrencyService::format(double rate)
{
    // The rate is compared before rounding: 151.37 gives "151", 83.456 gives "83.46" and 0.01198
    // gives "0.0120", but 99.999 gives "100.00".
    if (rate >= 100)
        return QString::asprintf("%.0f", rate);
    if (rate >= 1)
        return QString::asprintf("%.2f", rate);
    return QString::asprintf("%.4f", rate);
}

void CurrencyService::fetch(const QString& pair, Done done)
{
    // The key keeps the separator, so "USD/INR" and "USD-INR" are two entries.
    const QString key = pair.trimmed().toUpper();
    const QDateTime now = m_environment.clock.now();
    // An entry exactly ttlSeconds old is already fetched again.
    if (const auto it = m_cache.constFind(key); it != m_cache.constEnd() && it->fetched.secsTo(now) < ttlSeconds) {
        done(it->record);
        return;
    }
    const SimpleIntegrationStats record = ProviderRoutines::fresh(QStringLiteral("currency"));
    static const QRegularExpression separators(QStringLiteral("[/\\-: ]"));
    const QStringList pieces = key.split(separators, Qt::SkipEmptyParts);
    // "usd / inr" passes, as empty pieces are skipped; "USDINR" is one piece and fails. Only
    // lengths are checked, and pieces after the second are ignored.
    if (pieces.size() < 2 || pieces[0].size() != 3 || pieces[1].size() != 3) {
        done(ProviderRoutines::failed(record, QStringLiteral("Enter a pair like USD/INR.")));
        return;
    }
    const QString base = pieces[0];
    const QString quote = pieces[1];
    const QUrl url = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::frankfurter,
        QStringLiteral("v2/rate/") + ProviderRoutines::encode(base) + QLatin1Char('/')
            + ProviderRoutines::encode(quote));
    // The cache is written when the answer comes; the service lives for the
    // whole run, as long as the fetches it starts.
    ProviderRoutines::json(
        m_environment.endpoints, url, {}, [this, record, done, key, base, quote](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                done(ProviderRoutines::failed(record, result.error->message));
                return;
            }
            const auto rate = JsonNumbers::number(result.value->toObject().value(QLatin1String("rate")));
            if (!rate) {
                done(
                    ProviderRoutines::failed(record, QStringLiteral("No rate for ") + base + QLatin1Char('/') + quote));
                return;
            }
            // Read anew, so the entry's age counts from the answer, not the request.
            const QDateTime fetched = m_environment.clock.now();
            const SimpleIntegrationStats stats = ProviderRoutines::succeeded(record,
                base + QStringLiteral(" \u2192 ") + quote,
                {{QStringLiteral("arrow.left.arrow.right"),
                    QStringLiteral("1 ") + base + QStringLiteral(" = ") + format(*rate) + QLatin1Char(' ') + quote}},
                fetched);
            // Stored before done runs, so a fetch made from within done finds it.
            m_cache.insert(key, Entry {stats, fetched});
            done(stats);
        });
}
