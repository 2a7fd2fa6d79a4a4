/*
 * Rewrites an error message in two stages: it rebuilds the text with each address stripped down,
 * then masks key and token values in the joined result, addresses included.
 */
#include "Surface/Settings/ErrorText.h"

#include <QRegularExpression>
#include <QUrl>

QString ErrorText::forDisplay(const QString& error)
{
    static const QRegularExpression address(QStringLiteral(R"((?:[a-zA-Z][a-zA-Z0-9+.-]*)://[^\s"'<>]+)"));
    static const QRegularExpression assignment(
        QStringLiteral(R"(\b((?:api[_-]?key|key|token|access[_-]?token|secret|password|auth)\s*[=:]\s*)[^\s&,;"']+)"),
        QRegularExpression::CaseInsensitiveOption);
    // At least eight characters must follow the word, so "token expired" stays readable: "expired"
    // has seven.
    static const QRegularExpression bearer(QStringLiteral(R"(\b(Bearer|Basic|token)\s+[A-Za-z0-9._~+/=-]{8,})"),
        QRegularExpression::CaseInsensitiveOption);

    QString text;
    qsizetype last = 0;
    auto matches = address.globalMatch(error);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Text between two addresses is copied as it is; last marks where the previous match
        // ended.
        text += error.mid(last, match.capturedStart() - last);
        QUrl url(match.captured(), QUrl::TolerantMode);
        if (url.isValid()) {
            url.setQuery(QString());
            url.setFragment(QString());
            url.setUserInfo(QString());
            // A URL written without a query may still end in a bare "?".
            text += url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
        } else {
            text += QStringLiteral("(address)");
        }
        last = match.capturedEnd();
    }
    text += error.mid(last);
    // The captured name and separator are kept: "token=abc123 failed" becomes "token=… failed".
    text.replace(assignment, QStringLiteral("\\1…"));
    text.replace(bearer, QStringLiteral("\\1 …"));
    return text;
}
