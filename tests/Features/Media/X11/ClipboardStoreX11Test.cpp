#include "Features/Media/ClipboardStore.h"
#include "Features/Media/MediaRig.h"
#include "Platform/Linux/X11ClipboardReader.h"
#include "support/WaitUntil.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The history under a real X server, fed by other programs that copy, as
// the running program is. Skips without an X display.
class ClipboardStoreX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb") || !QFile::exists(tool()))
            GTEST_SKIP() << "needs an X display and KIVO_TOOLS_DIR with tool_clipboard_owner";
        rig = std::make_unique<MediaRig>(QGuiApplication::clipboard());
        rig->clipboardReader = &reader;
        rig->build();
        rig->prefs.set(WidgetKind::clipboard, WidgetPlacement::always);
        store().start();
        store().waitForFiles();
    }
    void TearDown() override
    {
        rig.reset();
        for (const auto& owner : owners) {
            owner->kill();
            owner->waitForFinished();
        }
    }

    static QString tool() { return qEnvironmentVariable("KIVO_TOOLS_DIR") + QStringLiteral("/tool_clipboard_owner"); }
    ClipboardStore& store() { return *rig->module->clipboard(); }
    QString firstPreview() { return store().items().isEmpty() ? QString() : store().items().first().preview(); }

    // Starts a program that copies, and returns it once it owns the clipboard.
    QProcess& copy(const QStringList& arguments)
    {
        owners.push_back(std::make_unique<QProcess>());
        QProcess& owner = *owners.back();
        owner.start(tool(), arguments);
        EXPECT_TRUE(waitUntil([&] { return owner.canReadLine(); }, 20000))
            << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(owner.readLine().trimmed(), "ready");
        return owner;
    }

    X11ClipboardReader reader {qgetenv("DISPLAY")};
    std::unique_ptr<MediaRig> rig;
    std::vector<std::unique_ptr<QProcess>> owners;
};

} // namespace

TEST_F(ClipboardStoreX11, WhatOtherProgramsCopyArrivesWhole)
{
    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("report.pdf"));
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    const struct {
        const char* what;
        QStringList arguments;
        QString preview; // of the entry; none when nothing may be recorded
    } cases[] = {
        {"text", {QStringLiteral("Lighthouse keeper notes")}, QStringLiteral("Lighthouse keeper notes")},
        {"files", {QStringLiteral("--files"), report, photo}, QStringLiteral("report.pdf and 1 more")},
        {"a picture", {QStringLiteral("--picture"), QStringLiteral("300"), QStringLiteral("200")},
            QStringLiteral("Image 300 \u00D7 200")},
        {"a password manager's secret", {QStringLiteral("--secret"), QStringLiteral("hunter2")}, {}},
    };
    int copies = 0;
    for (const auto& c : cases) {
        const qsizetype before = store().items().size();
        copy(c.arguments);
        // A text copied after it: once that is in, this copy was decided
        // (one thread decides them in order).
        const QString after = QStringLiteral("copied after %1").arg(++copies);
        copy({after});
        ASSERT_TRUE(waitUntil([&] { return firstPreview() == after; }, 20000)) << c.what;
        if (c.preview.isEmpty()) {
            EXPECT_EQ(store().items().size(), before + 1) << c.what;
            continue;
        }
        ASSERT_EQ(store().items().size(), before + 2) << c.what;
        EXPECT_EQ(store().items().at(1).preview(), c.preview) << c.what;
    }
}

TEST_F(ClipboardStoreX11, TheMainThreadKeepsTurningWhileABusyProgramAnswers)
{
    int turns = 0;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] { ++turns; });
    beat.start();
    // The program answers each question a second after it says "asked".
    // Each time the main thread reads that line: the turns so far, and
    // whether the entry was in already.
    QList<int> turnsAtAsked;
    QList<bool> arrivedAtAsked;
    QProcess& owner = copy({QStringLiteral("--slow"), QStringLiteral("Notes from a busy program")});
    const auto readLines = [&] {
        while (owner.canReadLine()) {
            if (owner.readLine().trimmed() != "asked")
                continue;
            turnsAtAsked.append(turns);
            arrivedAtAsked.append(!store().items().isEmpty());
        }
    };
    QObject::connect(&owner, &QProcess::readyReadStandardOutput, readLines);
    // The first question may have come in with "ready".
    readLines();
    ASSERT_TRUE(waitUntil([&] { return !store().items().isEmpty(); }, 20000));
    EXPECT_EQ(firstPreview(), QStringLiteral("Notes from a busy program"));
    // Asked what it holds, then for the text. The main thread heard of each
    // question while the program was still answering it, and turned its
    // event loop in between: it never waited for the answer.
    ASSERT_EQ(turnsAtAsked.size(), 2);
    EXPECT_EQ(arrivedAtAsked, (QList<bool> {false, false}));
    EXPECT_GT(turnsAtAsked[1], turnsAtAsked[0]);
}
