#include "Platform/SourceFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// book/ holds cards of mixed case, a hidden one, a text file and two
// collections, one with a folder below it (too deep at the usual depth).
class SourceFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* path : {"book/b.VCF", "book/a.vcf", "book/.hidden.vcf", "book/notes.txt", "book/z-coll/c.vcf",
                 "book/z-coll/deeper/d.vcf", "book/a-coll/e.vcard", "single.vcf"}) {
            const QString full = m_home.filePath(QString::fromLatin1(path));
            QDir().mkpath(QFileInfo(full).absolutePath());
            QFile file(full);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
        }
    }

    QString path(const char* relative) const { return m_home.filePath(QString::fromLatin1(relative)); }

    QStringList relative(const QStringList& files) const
    {
        QStringList out;
        for (const QString& file : files)
            out.append(QDir(m_home.path()).relativeFilePath(file));
        return out;
    }

    QTemporaryDir m_home;
};

const QStringList cards {QStringLiteral("vcf"), QStringLiteral("vcard")};

} // namespace

TEST_F(SourceFilesTest, FolderFilesByNameThenCollectionsThenLaterSources)
{
    SourceFiles files({cards});
    files.addSource(path("book"));
    files.addSource(path("single.vcf"));
    files.addSource(path("book/a.vcf")); // already taken from its folder
    files.addSource(path("gone")); // neither file nor folder
    EXPECT_EQ(relative(files.files()),
        (QStringList {
            "book/.hidden.vcf", "book/a.vcf", "book/b.VCF", "book/a-coll/e.vcard", "book/z-coll/c.vcf", "single.vcf"}));
}

TEST_F(SourceFilesTest, LimitsOfTheWalk)
{
    struct Case {
        const char* name;
        SourceFiles::Walk walk;
        qsizetype files;
        qsizetype fromCollections;
    };
    const Case cases[] = {
        {"depth 1 takes the folder's own files only", {cards, 1}, 3, 0},
        {"depth 3 reaches below a collection", {cards, 3}, 6, 3},
        {"other suffixes", {{QStringLiteral("txt")}}, 1, 0},
        {"two files a folder, collections still walked", {cards, 2, 2}, 4, 2},
        {"one collection a folder", {cards, 2, 100, 1}, 4, 1},
    };
    for (const Case& c : cases) {
        SourceFiles files(c.walk);
        files.addSource(path("book"));
        EXPECT_EQ(files.files().size(), c.files) << c.name;
        EXPECT_EQ(files.files().filter(QStringLiteral("-coll/")).size(), c.fromCollections) << c.name;
    }
}

TEST_F(SourceFilesTest, EntriesAreKeptAsGivenOnce)
{
    SourceFiles files({cards});
    const QString address = QStringLiteral("https://example.org/team.ics");
    files.addEntry(address);
    files.addSource(path("single.vcf"));
    files.addEntry(address);
    EXPECT_EQ(files.files(), (QStringList {address, path("single.vcf")}));
}
