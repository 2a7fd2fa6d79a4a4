#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <optional>
#include <utility>

class QTcpServer;
class QTcpSocket;

// A loopback HTTP/1.1 server for tests: each request is matched by method,
// path and (optionally) the exact set of query items to a canned answer.
// Answers may be delayed, never sent, cut short (fewer body bytes than the
// Content-Length promises) or carry any status, headers and body. Every
// request is recorded with its headers, so a test can tell which host saw
// which key. Unmatched requests get 404 "no fixture".
class HttpFixtureServer : public QObject
{
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int delayMs = 0;
        bool never = false; // keep the connection open and silent
        bool truncate = false; // promise the whole body, send half, close
    };

    struct Recorded {
        QByteArray method;
        QByteArray target; // the request target exactly as it came on the wire
        QString path;
        QUrlQuery query;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body; // what arrived with the head (a small POST body)
    };

    explicit HttpFixtureServer(const QHostAddress& address = QHostAddress::LocalHost, QObject* parent = nullptr);
    ~HttpFixtureServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://<address>:<port>"
    QUrl baseUrl() const;
    // The base with a path and query.
    QUrl url(const QString& path, const QString& query = QString()) const;

    // Answers method + path; with a query set, only a request whose query
    // items are exactly that set (in any order) matches. Later rules win.
    void on(const QByteArray& method, const QString& path, const Answer& answer,
        const std::optional<QList<std::pair<QString, QString>>>& query = std::nullopt);

    static Answer json(const QByteArray& body, int status = 200);
    static Answer redirect(const QUrl& to, int status = 302);

    QList<Recorded> requests() const { return m_requests; }
    // Off: requests are answered but not kept (long benchmark runs).
    void setRecording(bool on) { m_recording = on; }
    int requestCount() const { return m_requests.size(); }

private:
    struct Rule {
        QByteArray method;
        QString path;
        std::optional<QList<std::pair<QString, QString>>> query;
        Answer answer;
    };

    void accept();
    void read(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Answer& answer);

    QTcpServer* m_server;
    QHostAddress m_address;
    QList<Rule> m_rules;
    QList<Recorded> m_requests;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    bool m_recording = true;
};
