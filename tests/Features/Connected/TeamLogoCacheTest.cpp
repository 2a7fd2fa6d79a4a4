/*
 * Checks how team logos are fetched small, shown, and kept in a folder of limited size. Each test
 * gets its own server and temporary folder; load() starts the work, and the image and its file
 * appear later, each in its own time. A second cache over the same folder plays the next run, and
 * the request count tells a read from disk from a download.
 */
#include "Features/Connected/TeamLogoCache.h"
#include "ConnectedFixtures.h"
#include "support/PngBytes.h"
#include "support/WaitUntil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ConnectedFixtures;

namespace {

// The cache is declared last, so it is destroyed before the folder it writes to is deleted.
struct LogoRig {
    HttpFixtureServer server;
    ServiceEndpoints endpoints;
    QTemporaryDir folder;
    std::unique_ptr<TeamLogoCache> cache;

    explicit LogoRig(qint64 budget = TeamLogoCache::kDefaultBudgetBytes)
    {
        pointAt(endpoints, server.baseUrl());
        cache = std::make_unique<TeamLogoCache>(endpoints, folder.path(), budget);
    }

    // The endpoints point at the fixture server, so an address built here counts as one on the
    // logo host.
    QString logo(const QString& path) const { return server.baseUrl().toString() + path; }
};

} // namespace

TEST(TeamLogoCache, AsksTheLogoHostForASmallRendition)
{
    LogoRig rig;
    // Only the path goes into the img parameter, and the request stays on the same host. An
    // address on another host, as below, is used unchanged.
    EXPECT_EQ(rig.cache->smallUrl(rig.logo("/i/teamlogos/soccer/500/359.png")).toString(),
        rig.logo("/combiner/i?img=/i/teamlogos/soccer/500/359.png&w=80&h=80"));
    EXPECT_EQ(rig.cache->smallUrl("https://example.org/logo.png").toString(), "https://example.org/logo.png");
    // A local file or a text without a scheme gives an empty URL, so there is nothing to fetch.
    EXPECT_TRUE(rig.cache->smallUrl("file:///etc/passwd").isEmpty());
    EXPECT_TRUE(rig.cache->smallUrl("not a url").isEmpty());
}

TEST(TeamLogoCache, NamesFilesByAHashSoAddressesNeverShare)
{
    LogoRig rig;
    const QString a = rig.cache->filePath("https://x.org/a/b.png");
    const QString b = rig.cache->filePath("https://x.org/a-b.png");
    EXPECT_NE(a, b) << "a slash and a hyphen at the same place once shared a file";
    const QString longA = rig.cache->filePath("https://one.example/" + QString(200, 'x'));
    const QString longB = rig.cache->filePath("https://two.example/" + QString(200, 'x'));
    EXPECT_NE(longA, longB) << "long addresses with the same ending once shared a file";
    // The file lies directly in the folder: slashes in the address must not turn into subfolders.
    EXPECT_EQ(QFileInfo(a).path(), rig.folder.path());
}

TEST(TeamLogoCache, DownloadsOnceKeepsTheFileAndReadsItNextRun)
{
    LogoRig rig;
    rig.server.on("GET", "/combiner/i", HttpFixtureServer::json(pngBytes(8, 8, Qt::red)));
    const QString address = rig.logo("/i/teamlogos/359.png");
    // The second call comes before the first is answered and must join it; otherwise the count
    // below would be 2.
    rig.cache->load(address);
    rig.cache->load(address);
    ASSERT_TRUE(waitUntil([&] { return !rig.cache->image(address).isNull(); }));
    // The image can be shown before its file is written, so the file needs its own wait before the
    // next run may rely on it.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(rig.cache->filePath(address)); }));
    EXPECT_EQ(rig.server.requestCount(), 1);

    TeamLogoCache nextRun(rig.endpoints, rig.folder.path());
    nextRun.load(address);
    ASSERT_TRUE(waitUntil([&] { return !nextRun.image(address).isNull(); }));
    EXPECT_EQ(rig.server.requestCount(), 1) << "read from disk";
}

TEST(TeamLogoCache, ReplacesACorruptFile)
{
    LogoRig rig;
    const QByteArray fresh = pngBytes(8, 8, Qt::blue);
    rig.server.on("GET", "/combiner/i", HttpFixtureServer::json(fresh));
    const QString address = rig.logo("/i/teamlogos/1.png");
    QFile corrupt(rig.cache->filePath(address));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // The file begins with a true PNG signature, so looking at the first bytes is not enough; only
    // decoding shows the damage.
    corrupt.write("\x89PNG\r\n\x1a\n garbage");
    corrupt.close();
    rig.cache->load(address);
    ASSERT_TRUE(waitUntil([&] { return !rig.cache->image(address).isNull(); }));
    // The file must hold the served bytes exactly, so the download is stored as it came and not
    // encoded anew.
    ASSERT_TRUE(waitUntil([&] {
        QFile file(rig.cache->filePath(address));
        return file.open(QIODevice::ReadOnly) && file.readAll() == fresh;
    }));
}

TEST(TeamLogoCache, KeepsItsFolderWithinItsBudget)
{
    const QByteArray image = pngBytes(64, 64, Qt::green);
    // Room for three files and ten bytes: the fourth logo already exceeds it, and eight are
    // loaded.
    LogoRig rig(image.size() * 3 + 10);
    rig.server.on("GET", "/combiner/i", HttpFixtureServer::json(image));
    for (int i = 0; i < 8; ++i) {
        const QString address = rig.logo(QStringLiteral("/i/teamlogos/%1.png").arg(i));
        rig.cache->load(address);
        // Waiting for each file before the next load fixes the order of writing, so number 7 is
        // surely the newest.
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(rig.cache->filePath(address)); }));
    }
    // The check is repeated because the folder may be over budget for a moment after a write.
    ASSERT_TRUE(waitUntil([&] {
        qint64 total = 0;
        for (const QFileInfo& file : QDir(rig.folder.path()).entryInfoList(QDir::Files))
            total += file.size();
        return total <= image.size() * 3 + 10;
    }));
    EXPECT_TRUE(QFile::exists(rig.cache->filePath(rig.logo("/i/teamlogos/7.png")))) << "the newest stays";
}

TEST(TeamLogoCache, BytesThatAreNoImageAreNeitherShownNorKept)
{
    LogoRig rig;
    rig.server.on("GET", "/combiner/i", HttpFixtureServer::json("<html>nope</html>"));
    const QString address = rig.logo("/i/teamlogos/2.png");
    rig.cache->load(address);
    ASSERT_TRUE(waitUntil([&] { return rig.server.requestCount() == 1; }));
    // A refusal leaves nothing to wait for, and the server counts the request before the cache has
    // handled the answer. This wait is meant to run out, giving a wrong image or file time to
    // appear.
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(rig.cache->image(address).isNull());
    EXPECT_FALSE(QFile::exists(rig.cache->filePath(address)));
}
