#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QTimer;

// One running Kivo per user. The first launch listens on a per-user local
// socket; a later launch hands its "kivo" URLs (or, without arguments, a
// request to reopen) to that one and leaves. Only the same user may connect: the socket
// is owner-only and each side checks the other's user id, and a launch hands
// its message only to a process running a program of its own name. A
// socket file left by a process that died is removed and taken over; a file
// of another kind at that path is never removed.
//
// Wire format, all ASCII lines ending in "\n":
//   KIVO-INSTANCE 1
//   reopen            or one or more   url <percent-encoded URL>
//   end
// Anything else, an unfinished message or one over kMaxMessageBytes is
// dropped whole.
//
// At most kMaxClients connections are served at once (the rest wait in the
// queue), so a flood of connections cannot use up the process's file
// handles. Should the server stop all the same (Qt closes it when accepting
// fails), it listens again within a second.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        Primary, // listening; this process carries on
        Secondary, // the running instance has the message; this process should exit 0
        Failed, // neither: the name is held by something else, or listening failed (failureReason() says)
    };

    struct Message {
        bool reopen = false;
        QList<QUrl> urls;
    };

    static constexpr qsizetype kMaxMessageBytes = 16 * 1024;
    static constexpr qsizetype kMaxUrlBytes = 2048;
    static constexpr int kMaxUrls = 16;
    // Connections served at once, and accepted connections waiting beside them.
    static constexpr int kMaxClients = 8;

    explicit SingleInstance(const QString& serverName = defaultServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // KIVO_INSTANCE_NAME when set; else "kivo-<uid>.socket" in
    // $XDG_RUNTIME_DIR when that is the user's own folder, or in Kivo's
    // cache folder without one: never in a folder every local user can
    // write to, where another user could take the name first.
    static QString defaultServerName();

    // The app's URL filter: a URL is ours when its scheme, lower-cased, is "kivo".
    static bool isAppUrl(const QUrl& url);
    // The app URLs among command-line arguments (without the program name),
    // in order; other arguments, overlong URLs and any beyond kMaxUrls are left out.
    static QList<QUrl> appUrls(const QStringList& arguments);

    static QByteArray encodeMessage(const Message& message);
    // The message, with URLs that are not app URLs skipped; empty when the
    // data does not follow the wire format.
    static std::optional<Message> decodeMessage(const QByteArray& data);

    // Becomes the primary instance, or forwards arguments to the running one:
    // their app URLs, or a reopen request when there are no arguments at
    // all; arguments that hold no app URL hand over nothing. Blocks for
    // at most about a second; meant for start-up, before the event loop.
    Role start(const QStringList& arguments);

    bool isPrimary() const;
    QString serverName() const { return m_serverName; }
    // Why start() failed, as one line for the log.
    QString failureReason() const { return m_failureReason; }

Q_SIGNALS:
    void urlReceived(const QUrl& url);
    void reopenRequested();

private:
    bool forward(QLocalSocket& socket, const QStringList& arguments);
    bool listen();
    Role fail(const QString& reason);
    bool removeStaleSocket();
    void acceptConnections();
    void serve(QLocalSocket* socket);
    void deliver(const Message& message);
    // Listens again when the server stopped on its own.
    void watch();

    QString m_serverName;
    QLocalServer* m_server = nullptr;
    QTimer* m_watchdog = nullptr;
    int m_clients = 0;
    bool m_reportedStop = false;
    QString m_failureReason;
};
