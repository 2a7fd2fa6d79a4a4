#include "Platform/Linux/LibsecretSecretStore.h"

#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A real keyring daemon on a bus of the test's own, unlocked with a test
// password, so the user's keyring is never touched.
TEST(LibsecretSecretStore, StoresReplacesListsAndRemovesInARealKeyring)
{
    if (QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty())
        GTEST_SKIP() << "no gnome-keyring-daemon";
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path() + "/data");
    environment.insert("XDG_RUNTIME_DIR", home.path());
    QProcess daemon;
    daemon.setProcessEnvironment(environment);
    daemon.start("gnome-keyring-daemon", {"--unlock", "--components=secrets", "--foreground"});
    ASSERT_TRUE(daemon.waitForStarted());
    daemon.write("test password");
    daemon.closeWriteChannel();
    QDBusConnection probe = bus.connect("probe");
    ASSERT_TRUE(waitUntil([&probe] { return probe.interface()->isServiceRegistered("org.freedesktop.secrets"); }));

    // libsecret reaches the session bus named in the environment.
    const QByteArray previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    LibsecretSecretStore store;
    const QString service = "com.kivo.integrations";

    EXPECT_EQ(store.read(service, "integration.A").status, SecretStore::Status::notFound);
    const SecretStore::Result stored = store.store(service, "integration.A", "first key");
    EXPECT_TRUE(stored.ok()) << stored.message.toStdString();
    EXPECT_EQ(store.read(service, "integration.A").text, QString("first key"));
    EXPECT_TRUE(store.store(service, "integration.A", "second key").ok());
    EXPECT_EQ(store.read(service, "integration.A").text, QString("second key"));
    EXPECT_EQ(store.read("com.zelt.integrations", "integration.A").status, SecretStore::Status::notFound);
    EXPECT_EQ(store.accounts(service), QStringList {"integration.A"});
    EXPECT_TRUE(store.remove(service, "integration.A").ok());
    EXPECT_EQ(store.read(service, "integration.A").status, SecretStore::Status::notFound);
    EXPECT_TRUE(store.remove(service, "integration.A").ok()); // already gone
    // Kept for the locked keyring below: an item that is there must not read
    // as absent while it cannot be read (its caller would take it for gone).
    ASSERT_TRUE(store.store(service, "custom_apis", "[]").ok());

    // Locked, with nobody to answer the unlock prompt: a failure that says
    // so, never a success.
    QDBusMessage lock = QDBusMessage::createMethodCall(
        "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Lock");
    lock << QVariant::fromValue(QList<QDBusObjectPath> {QDBusObjectPath("/org/freedesktop/secrets/aliases/default")});
    ASSERT_EQ(probe.call(lock).type(), QDBusMessage::ReplyMessage);
    const SecretStore::Result refused = store.store(service, "integration.B", "key");
    EXPECT_EQ(refused.status, SecretStore::Status::failed);
    EXPECT_FALSE(refused.message.isEmpty());
    const SecretStore::Result unread = store.read(service, "custom_apis");
    EXPECT_EQ(unread.status, SecretStore::Status::failed);
    EXPECT_FALSE(unread.message.isEmpty());

    qputenv("DBUS_SESSION_BUS_ADDRESS", previous);
    daemon.terminate();
    daemon.waitForFinished(3000);
}

} // namespace
