/*
 * Exercises a store that holds typed settings in memory and saves them to one JSON file. A value
 * can be read as soon as it is set, while the file may follow later, so the tests call flush or
 * destroy the store before judging the file, then open a second Defaults on the same path to see
 * what arrived. Other tests plant damaged, oversized or unwritable files and read the outcome from
 * setAsidePath, lastWriteSucceeded and the log. Where warnings are counted or searched, a
 * LogCapture is created just before the step that should cause them.
 */
#include "Platform/Defaults.h"

#include "support/FolderPermissions.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets a fresh temporary folder. The Zelt folder inside it does not exist at first, so a
// store that saves has to create it.
class DefaultsFile : public ::testing::Test
{
protected:
    QString path() const { return m_dir.path() + QStringLiteral("/Zelt/defaults.json"); }
    // Puts bytes in place of the file without going through the store, as another program would;
    // opening with WriteOnly drops the old content. A failed ASSERT here ends only this helper and
    // not the calling test.
    void writeRaw(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot is not missed.
    QStringList folderEntries() const { return QFileInfo(path()).absoluteDir().entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
};

} // namespace

TEST(Defaults, TypedGettersAnswerOnlyForTheirOwnType)
{
    Defaults defaults;
    defaults.setBool(QStringLiteral("b"), true);
    defaults.setInt(QStringLiteral("i"), 7);
    defaults.setDouble(QStringLiteral("d"), 0.35);
    // The text "true" must not be readable as a bool: the type given when setting decides, not the
    // look of the value.
    defaults.setString(QStringLiteral("s"), QStringLiteral("true"));
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    defaults.setData(QStringLiteral("data"), QByteArray("\x00\x01", 2));

    struct Row {
        const char* key;
        bool isBool, isInt, isNumber, isString, isData;
    };
    // The row for "i" has two marks: an int also answers as a number. The reverse does not hold,
    // so the double in "d" gives no int.
    const Row rows[] = {
        {"b", true, false, false, false, false},
        {"i", false, true, true, false, false},
        {"d", false, false, true, false, false},
        {"s", false, false, false, true, false},
        {"data", false, false, false, false, true},
        {"absent", false, false, false, false, false},
    };
    for (const Row& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        SCOPED_TRACE(row.key);
        EXPECT_EQ(defaults.boolValue(key).has_value(), row.isBool);
        EXPECT_EQ(defaults.intValue(key).has_value(), row.isInt);
        EXPECT_EQ(defaults.numberValue(key).has_value(), row.isNumber);
        EXPECT_EQ(defaults.stringValue(key).has_value(), row.isString);
        EXPECT_EQ(defaults.dataValue(key).has_value(), row.isData);
        EXPECT_EQ(defaults.contains(key), QString::fromLatin1(row.key) != QStringLiteral("absent"));
    }
    EXPECT_EQ(*defaults.numberValue(QStringLiteral("i")), 7.0);
    EXPECT_EQ(defaults.object(QStringLiteral("s")).toString(), QStringLiteral("true"));
    // The untyped getter reports a missing key through an invalid value, not through an empty
    // string.
    EXPECT_FALSE(defaults.object(QStringLiteral("absent")).isValid());

    // Re-setting under another type replaces the type too.
    defaults.setString(QStringLiteral("b"), QStringLiteral("yes"));
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("b")).has_value());
    defaults.remove(QStringLiteral("b"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("b")));
}

TEST_F(DefaultsFile, EveryTypeSurvivesARestartUnchanged)
{
    // Three binary bytes and four letters. The zero and 0xff, which never occurs in UTF-8, show
    // that the bytes cannot be passed through the JSON as plain text.
    const QByteArray binary("\x00\xff\x10zelt", 7);
    QJsonArray array {QStringLiteral("clock"), 3, true};
    QJsonObject dictionary {{QStringLiteral("clock"), QStringLiteral("always")}};
    {
        // The inner scope ends this store before the next one loads, so the values below can come
        // only from the file.
        Defaults defaults(path());
        defaults.setBool(QStringLiteral("zelt.onboarded"), false);
        // A double cannot hold 9223372036854775807 exactly, so this value would come back changed
        // if it were stored as an ordinary JSON number.
        defaults.setInt(QStringLiteral("big"), std::numeric_limits<qint64>::max());
        defaults.setDouble(QStringLiteral("dim"), 0.35);
        defaults.setString(QStringLiteral("hex"), QStringLiteral("#0D0F1F"));
        defaults.setData(QStringLiteral("blob"), binary);
        defaults.setArray(QStringLiteral("list"), array);
        defaults.setDictionary(QStringLiteral("map"), dictionary);
        defaults.setString(QStringLiteral("gone"), QStringLiteral("x"));
        defaults.remove(QStringLiteral("gone"));
        EXPECT_TRUE(defaults.lastWriteSucceeded());
    }
    Defaults reread(path());
    // An empty optional does not equal false, so this line also proves that the key is present.
    EXPECT_EQ(reread.boolValue(QStringLiteral("zelt.onboarded")), false);
    EXPECT_EQ(reread.intValue(QStringLiteral("big")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(reread.numberValue(QStringLiteral("dim")), 0.35);
    EXPECT_EQ(reread.stringValue(QStringLiteral("hex")), QStringLiteral("#0D0F1F"));
    EXPECT_EQ(reread.dataValue(QStringLiteral("blob")), binary);
    EXPECT_EQ(reread.arrayValue(QStringLiteral("list")), array);
    EXPECT_EQ(reread.dictionaryValue(QStringLiteral("map")), dictionary);
    EXPECT_FALSE(reread.contains(QStringLiteral("gone")));
    EXPECT_TRUE(reread.setAsidePath().isEmpty());
}

TEST_F(DefaultsFile, FileAndFolderAreOwnerOnly)
{
    Defaults defaults(path());
    defaults.setString(QStringLiteral("secret-ish"), QStringLiteral("value"));
    // The file must exist before its mode can be read, hence the wait for the write.
    ASSERT_TRUE(defaults.flush());
    struct stat fileStat = {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &fileStat), 0);
    EXPECT_EQ(fileStat.st_mode & 0777, 0600u);
    struct stat folderStat = {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path()).absolutePath()).constData(), &folderStat), 0);
    // Only the bits for group and others are tested, so the owner's own rights on the folder are
    // left open.
    EXPECT_EQ(folderStat.st_mode & 0077, 0u);
}

TEST_F(DefaultsFile, DamagedFileIsKeptAsideAndNeverOverwritten)
{
    LogCapture log; // each damaged file is reported
    // Two of the four are valid JSON, but an unknown format number or an array at the top is
    // treated just like a torn file.
    const QByteArray damaged[] = {
        QByteArray("{\"format\":1,\"values\":{\"a\":{\"type\":\"bool\",\"val"), // torn
        QByteArray("not json at all"),
        QByteArray("{\"format\":99,\"values\":{}}"), // from a future version
        QByteArray("[1,2,3]"),
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.constData());
        // Clears the copy kept in the previous round, so each round starts from its own damaged
        // file alone.
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
        writeRaw(bytes);

        Defaults defaults(path());
        EXPECT_FALSE(defaults.contains(QStringLiteral("a")));
        ASSERT_FALSE(defaults.setAsidePath().isEmpty());
        QFile aside(defaults.setAsidePath());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), bytes);

        // Saving after the damage must start a new file under the usual name and leave the copy
        // alone.
        defaults.setBool(QStringLiteral("a"), true);
        ASSERT_TRUE(defaults.flush());
        EXPECT_EQ(Defaults(path()).boolValue(QStringLiteral("a")), true);
        // Closed and opened again so that the copy is read from its beginning, after the store has
        // written.
        aside.close();
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), bytes) << "the kept copy must stay as it was";
    }
    EXPECT_FALSE(log.warnings().isEmpty());
}

TEST_F(DefaultsFile, OneDamagedEntryCostsOnlyThatEntry)
{
    LogCapture log; // each damaged entry is reported
    // The document as a whole is well formed, so it stays in place. Three entries fail on their
    // own: an unknown type, a string where a bool is due, and "12x", which only begins like a
    // number.
    writeRaw(R"({"format":1,"values":{
        "good":{"type":"string","value":"kept"},
        "badType":{"type":"colour","value":"red"},
        "badValue":{"type":"bool","value":"yes"},
        "badInt":{"type":"int","value":"12x"}}})");
    Defaults defaults(path());
    EXPECT_TRUE(defaults.setAsidePath().isEmpty());
    EXPECT_EQ(defaults.stringValue(QStringLiteral("good")), QStringLiteral("kept"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("badType")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("badValue")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("badInt")));
    EXPECT_FALSE(log.warnings().isEmpty());
}

TEST_F(DefaultsFile, ANumberBeyondADoubleCostsOnlyItsOwnEntry)
{
    // What a hand edit or another program can leave: numbers no double holds,
    // as a value, inside an array, and beside a string that merely looks
    // like one.
    const QByteArray numbers[] = {"1e999", "-1e999", "123456789e999999"};
    for (const QByteArray& number : numbers) {
        SCOPED_TRACE(number.constData());
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
        // The number is spliced in bare, once as a value and once as an array element. The same
        // digits inside "good" stand between escaped quotes, so a search for such numbers must
        // know where a string ends. The ratio checks that a sign, a fraction and an exponent alone
        // do no harm.
        writeRaw(R"({"format":1,"values":{
            "good":{"type":"string","value":"kept \"1e999\""},
            "scale":{"type":"double","value":)"
            + number + R"(},
            "list":{"type":"array","value":[1,)"
            + number + R"(,3]},
            "count":{"type":"int","value":"7"},
            "ratio":{"type":"double","value":-0.5e-3}}})");
        LogCapture log;
        Defaults defaults(path());
        EXPECT_TRUE(defaults.setAsidePath().isEmpty()) << "the whole file was set aside";
        EXPECT_EQ(defaults.stringValue(QStringLiteral("good")), QStringLiteral("kept \"1e999\""));
        EXPECT_EQ(defaults.intValue(QStringLiteral("count")), 7);
        EXPECT_EQ(defaults.numberValue(QStringLiteral("ratio")), -0.5e-3);
        EXPECT_FALSE(defaults.contains(QStringLiteral("scale")));
        // The array survives with three elements, so the oversized number does not shorten it or
        // shift the 3 behind it, whereas the single value "scale" is dropped. The ASSERT guards
        // the dereference in the next check.
        ASSERT_TRUE(defaults.arrayValue(QStringLiteral("list")));
        EXPECT_EQ(defaults.arrayValue(QStringLiteral("list"))->size(), 3);
    }
}

TEST_F(DefaultsFile, TheLogSaysWhetherDefaultsOrTheSettingsInUseCarryOn)
{
    writeRaw("not json at all");
    {
        LogCapture log;
        Defaults atStart(path());
        EXPECT_TRUE(log.warnings().join(QLatin1Char('\n')).contains(QLatin1String("starting with default settings")));
    }
    Defaults running(path());
    running.setBool(QStringLiteral("zelt.onboarded"), true);
    ASSERT_TRUE(running.flush());
    // Tears the file behind a store that is already running and still has its settings in memory,
    // unlike the store above that met the damage at its start.
    writeRaw("{\"format\": 1, \"values\": {\"zelt.onb");
    // Capturing starts only here, so that a message from an earlier load cannot decide the checks
    // below.
    LogCapture log;
    running.setBool(QStringLiteral("zelt.pet.enabled"), true);
    running.flush();
    const QString lines = log.warnings().join(QLatin1Char('\n'));
    // Announcing default settings here would be wrong, since nothing was reset.
    EXPECT_FALSE(lines.contains(QLatin1String("default settings"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QLatin1String("keeping the settings in use"))) << lines.toStdString();
    EXPECT_EQ(running.boolValue(QStringLiteral("zelt.onboarded")), true);
}

TEST_F(DefaultsFile, TheWholeFileHasACapAndIsWrittenCompact)
{
    Defaults defaults(path());
    // The nested array would be spread over several lines if the file were indented.
    defaults.setArray(QStringLiteral("list"), QJsonArray {1, 2, QJsonArray {3, 4}});
    ASSERT_TRUE(defaults.flush());
    QFile written(path());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().contains('\n')) << "indented";
    written.close();

    // Values each within their own cap, together past the file's.
    const QString large(int(Defaults::maxValueBytes) - 1024, QLatin1Char('x'));
    // If the file cap is n times the value cap, n values that are each 1024 letters short of
    // theirs leave n times 1024 bytes for keys and JSON syntax. That is meant to suffice for n
    // values but not for one more.
    const int fitting = int(Defaults::maxFileBytes / Defaults::maxValueBytes);
    for (int i = 0; i < fitting; ++i) {
        defaults.setString(QStringLiteral("large%1").arg(i), large);
        ASSERT_TRUE(defaults.lastWriteSucceeded()) << i;
    }
    LogCapture log;
    defaults.setString(QStringLiteral("one.too.many"), large);
    // No flush comes before this, so the cap is applied when the value is set. The refused value
    // is not kept in memory either, unlike one whose write to disk fails.
    EXPECT_FALSE(defaults.lastWriteSucceeded());
    EXPECT_FALSE(defaults.contains(QStringLiteral("one.too.many")));
    EXPECT_TRUE(log.warnings().join(QLatin1Char('\n')).contains(QLatin1String("one.too.many")));
    // One letter longer than the value it replaces. Counting the new value on top of the old one
    // would refuse it.
    defaults.setString(QStringLiteral("large0"), large + QStringLiteral("!"));
    EXPECT_TRUE(defaults.lastWriteSucceeded()) << "replacing a value is no growth past the cap";
    // An ordinary value after the refusal shows that the failure does not stick.
    defaults.setBool(QStringLiteral("small"), true);
    EXPECT_TRUE(defaults.flush());
    EXPECT_TRUE(defaults.lastWriteSucceeded());
    EXPECT_LE(QFileInfo(path()).size(), Defaults::maxFileBytes);
    EXPECT_EQ(Defaults(path()).stringValue(QStringLiteral("large0")), large + QStringLiteral("!"));
}

TEST_F(DefaultsFile, UnreadableFileThatCannotBeMovedMakesTheStoreReadOnly)
{
    LogCapture log; // the unreadable file is reported
    // A folder standing where the file should be: it can be neither read as
    // a file nor written over.
    QDir().mkpath(path());
    // Moving an entry needs write permission on the folder around it, so taking that away blocks
    // the rename too.
    QFile::setPermissions(QFileInfo(path()).absolutePath(), QFile::ReadOwner | QFile::ExeOwner);
    // The file is loaded in the constructor, so the permissions need to be tight only around this
    // line.
    Defaults defaults(path());
    const bool movedAside = !defaults.setAsidePath().isEmpty();
    // Restored before the skip below, so the temporary folder can be removed on that way out as
    // well.
    QFile::setPermissions(QFileInfo(path()).absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (movedAside)
        GTEST_SKIP() << "running with rights that allow the move (root)";
    EXPECT_TRUE(defaults.isReadOnly());
    defaults.setBool(QStringLiteral("a"), true);
    // The folder is writable again by now, so the refusal comes from the read-only state settled
    // at load and not from the disk.
    EXPECT_FALSE(defaults.lastWriteSucceeded());
    EXPECT_EQ(defaults.boolValue(QStringLiteral("a")), true) << "the value is still held for this run";
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_FALSE(log.warnings().isEmpty());
}

TEST_F(DefaultsFile, KillDuringWritesLeavesAConsistentFile)
{
    const QString tool = qEnvironmentVariable("KIVO_TOOLS_DIR") + QStringLiteral("/tool_defaults_writer");
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "writer tool not built: " << tool.toStdString();

    qint64 lastCounter = 0;
    // The rounds share one file, so each writer is started on whatever the killed one before it
    // left there.
    for (int round = 0; round < 12; ++round) {
        QProcess writer;
        writer.start(tool, {path()});
        ASSERT_TRUE(writer.waitForStarted());
        // Waits for the writer's first output, so that the random delay is not spent on the
        // process starting up.
        ASSERT_TRUE(writer.waitForReadyRead(10000));
        // Let it write for a random while, then kill it without warning.
        QThread::msleep(20 + QRandomGenerator::global()->bounded(120));
        // On Unix this sends SIGKILL, which the writer cannot catch to finish or tidy up. It falls
        // 20 to 139 milliseconds after the wait above.
        writer.kill();
        writer.waitForFinished();

        Defaults reread(path());
        ASSERT_TRUE(reread.setAsidePath().isEmpty()) << "torn file after kill in round " << round;
        const auto counter = reread.intValue(QStringLiteral("counter"));
        const auto blob = reread.stringValue(QStringLiteral("blob"));
        if (!counter)
            continue; // killed before the first complete round
        ASSERT_TRUE(blob.has_value());
        // The counter may stand still when a round is killed early, but a smaller one would mean
        // that an older file came back.
        EXPECT_GE(*counter, lastCounter);
        lastCounter = *counter;
        // The blob is written just before the counter, so it belongs to the
        // counter's round or the next one.
        const auto matches = [&](qint64 n) {
            // Size and first letter both follow from the counter. For 1000 the blob has 20000 + 23
            // letters and starts with the letter 12 places after 'a', which is 'm'.
            return blob->size() == 20000 + int(n % 977) && blob->at(0) == QChar(u'a' + int(n % 26));
        };
        EXPECT_TRUE(matches(*counter) || matches(*counter + 1));
    }
    // Guards against passing without evidence, as rounds that find no counter skip the checks
    // above.
    EXPECT_GT(lastCounter, 0);
    // Temporary files of killed writes are cleaned up at the next load.
    for (const QString& name : folderEntries())
        EXPECT_TRUE(name == QStringLiteral("defaults.json")) << name.toStdString();
}

TEST_F(DefaultsFile, AFileDamagedWhileRunningIsKeptAsideNotWrittenOver)
{
    Defaults defaults(path());
    defaults.setBool(QStringLiteral("zelt.onboarded"), true);
    ASSERT_TRUE(defaults.flush());
    // Another program (an editor, a sync tool) leaves the file half written.
    const QByteArray damaged = "{\"format\": 1, \"values\": {\"zelt.onboarded\": {\"type\": \"bo";
    writeRaw(damaged);

    LogCapture log;
    // Changing one key makes the store write, and it has to look at the file on disk before
    // replacing it.
    defaults.setBool(QStringLiteral("zelt.pet.enabled"), true);
    ASSERT_TRUE(defaults.flush());

    const QString aside = defaults.setAsidePath();
    ASSERT_FALSE(aside.isEmpty()) << "the damaged file was written over";
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_TRUE(log.warnings().join(QLatin1Char('\n')).contains(aside));
    Defaults reread(path());
    // This value stood in the torn file, so it can have reached the new one only from the running
    // store's memory.
    EXPECT_EQ(reread.boolValue(QStringLiteral("zelt.onboarded")), true);
    EXPECT_EQ(reread.boolValue(QStringLiteral("zelt.pet.enabled")), true);

    // A valid change by another program is no damage: nothing is set aside.
    Defaults other(path());
    other.setString(QStringLiteral("zelt.units"), QStringLiteral("metric"));
    ASSERT_TRUE(other.flush());
    defaults.setBool(QStringLiteral("zelt.clock.24h"), true);
    ASSERT_TRUE(defaults.flush());
    // Still the path from the first damage, so the other program's valid file was not moved aside.
    EXPECT_EQ(defaults.setAsidePath(), aside);
}

TEST_F(DefaultsFile, AnOversizedValueIsRefusedWithALogLine)
{
    Defaults defaults(path());
    defaults.setString(QStringLiteral("small"), QStringLiteral("kept"));
    ASSERT_TRUE(defaults.flush());
    // The size stands in for the content: a refused value must leave the file as long as it was.
    const qint64 sizeBefore = QFileInfo(path()).size();

    struct Case {
        const char* name;
        std::function<void()> set;
    };
    // One letter past the cap for a single value, and each letter is one byte.
    const QString huge(int(Defaults::maxValueBytes) + 1, QLatin1Char('x'));
    const Case cases[] = {
        {"string", [&] { defaults.setString(QStringLiteral("big"), huge); }},
        {"data", [&] { defaults.setData(QStringLiteral("big"), huge.toLatin1()); }},
        {"array", [&] { defaults.setArray(QStringLiteral("big"), QJsonArray {huge}); }},
    };
    for (const Case& c : cases) {
        LogCapture log;
        c.set();
        defaults.flush();
        EXPECT_FALSE(defaults.contains(QStringLiteral("big"))) << c.name;
        EXPECT_FALSE(defaults.lastWriteSucceeded()) << c.name;
        EXPECT_TRUE(log.warnings().join(QLatin1Char('\n')).contains(QLatin1String("big"))) << c.name;
        EXPECT_EQ(QFileInfo(path()).size(), sizeBefore) << c.name;
    }
    defaults.setString(QStringLiteral("small"), QStringLiteral("still"));
    // Setting a small value clears the failure left by the refusals.
    EXPECT_TRUE(defaults.lastWriteSucceeded());
    ASSERT_TRUE(defaults.flush());

    // One already in the file (written by another program) is dropped at load.
    QJsonObject values;
    values.insert(QStringLiteral("big"), QJsonObject {{"type", "string"}, {"value", huge}});
    values.insert(QStringLiteral("small"), QJsonObject {{"type", "string"}, {"value", "kept"}});
    // toJson indents by default, so this also checks that a file laid out differently from the
    // store's own compact form is read.
    writeRaw(QJsonDocument(QJsonObject {{"format", 1}, {"values", values}}).toJson());
    LogCapture log;
    Defaults reread(path());
    EXPECT_FALSE(reread.contains(QStringLiteral("big")));
    EXPECT_EQ(reread.stringValue(QStringLiteral("small")), QStringLiteral("kept"));
    EXPECT_TRUE(log.warnings().join(QLatin1Char('\n')).contains(QLatin1String("big")));
}

TEST_F(DefaultsFile, AFolderThatTakesNoWritesIsSaidOnceAndCaughtUpLater)
{
    // The temporary store ends with this statement and writes on the way out, so folder and file
    // exist before the permissions are taken away.
    Defaults(path()).setBool(QStringLiteral("first"), true);
    const QString folder = QFileInfo(path()).absolutePath();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_PASSES_WHERE_FOLDER_PERMISSIONS_HOLD([&] {
        Defaults defaults(path());
        LogCapture log;
        // Each waited for, so each write fails on its own.
        for (int i = 0; i < 5; ++i) {
            // Five writes fail one after another, yet only one warning may come of them, or a full
            // or locked disk would flood the log.
            defaults.setInt(QStringLiteral("count"), i);
            EXPECT_FALSE(defaults.flush());
        }
        EXPECT_FALSE(defaults.lastWriteSucceeded());
        EXPECT_EQ(defaults.intValue(QStringLiteral("count")), 4) << "kept in memory";
        EXPECT_EQ(log.warnings().size(), 1) << log.warnings().join(QLatin1Char('\n')).toStdString();
        // A retry while the folder is still closed must go on reporting failure.
        defaults.savePending();
        EXPECT_FALSE(defaults.flush());

        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // No value is set after the folder opens again: savePending alone has to bring the last
        // count, 4, into the file.
        defaults.savePending();
        EXPECT_TRUE(defaults.flush());
        EXPECT_TRUE(defaults.lastWriteSucceeded());
        Defaults reread(path());
        EXPECT_EQ(reread.intValue(QStringLiteral("count")), 4);
        EXPECT_EQ(reread.boolValue(QStringLiteral("first")), true);
    });
    // Repeated outside the block so that the folder can be cleaned up even when the line inside
    // was not reached.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(DefaultsFile, ValuesSetWhileTheFileIsBeingWrittenAreAllKept)
{
    Defaults defaults(path());
    // A file of several megabytes takes long enough to write that the sets
    // below land while a write runs.
    const QString large(3 * 1024 * 1024, QLatin1Char('x'));
    for (int i = 0; i < 3; ++i)
        defaults.setString(QStringLiteral("large%1").arg(i), large);
    // The 200 sets fall on 50 keys, so each key is set four times: key7 gets 7, 57, 107 and
    // finally 157. A write that finishes late must not put an older number back.
    for (int i = 0; i < 200; ++i) {
        defaults.setInt(QStringLiteral("key%1").arg(i % 50), i);
        EXPECT_EQ(defaults.intValue(QStringLiteral("key%1").arg(i % 50)), i) << "not readable at once";
        // True for 0, 40, 80, 120 and 160, so the large value ends with "160". Each of these sets
        // makes the file worth a long write again.
        if (i % 40 == 0)
            defaults.setString(QStringLiteral("large0"), large + QString::number(i));
    }
    // A removal has to get through as well, even if an earlier write has already put the key in
    // the file.
    defaults.remove(QStringLiteral("large2"));
    ASSERT_TRUE(defaults.flush());

    Defaults reread(path());
    // The last 50 steps hold the final number of each key.
    for (int i = 150; i < 200; ++i)
        EXPECT_EQ(reread.intValue(QStringLiteral("key%1").arg(i % 50)), i) << i;
    EXPECT_EQ(reread.stringValue(QStringLiteral("large0")), large + QStringLiteral("160"));
    EXPECT_EQ(reread.stringValue(QStringLiteral("large1")), large);
    EXPECT_FALSE(reread.contains(QStringLiteral("large2")));
}

TEST_F(DefaultsFile, DestroyingTheStoreWritesWhatIsStillWaiting)
{
    const QString large(2 * 1024 * 1024, QLatin1Char('y'));
    {
        Defaults defaults(path());
        defaults.setString(QStringLiteral("large"), large);
        // Set after the large value and without a flush, so it may still be waiting when the scope
        // ends. The destructor has to write both.
        defaults.setBool(QStringLiteral("last"), true);
    }
    Defaults reread(path());
    EXPECT_EQ(reread.stringValue(QStringLiteral("large")), large);
    EXPECT_EQ(reread.boolValue(QStringLiteral("last")), true);
}

TEST_F(DefaultsFile, ReloadTakesInAnotherProgramsChangeButNeverAnOlderFile)
{
    Defaults defaults(path());
    defaults.setString(QStringLiteral("units"), QStringLiteral("metric"));
    ASSERT_TRUE(defaults.flush());
    EXPECT_TRUE(defaults.reload().isEmpty()) << "its own write read back as a change";

    Defaults other(path());
    other.setString(QStringLiteral("units"), QStringLiteral("imperial"));
    other.setBool(QStringLiteral("added"), true);
    ASSERT_TRUE(other.flush());
    // The changed keys come back in alphabetical order, not in the order they were set: "added"
    // was set last but stands first.
    EXPECT_EQ(defaults.reload(), (QStringList {QStringLiteral("added"), QStringLiteral("units")}));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("units")), QStringLiteral("imperial"));

    // A value set here is not yet in the file (a large one takes a while to
    // write): a reload now would bring back the file's older state.
    defaults.setString(QStringLiteral("large"), QString(3 * 1024 * 1024, QLatin1Char('z')));
    defaults.setBool(QStringLiteral("mine"), true);
    // The result is not checked, because how far the write has got at this moment is a matter of
    // timing. What counts is that the new value survives.
    defaults.reload();
    EXPECT_EQ(defaults.boolValue(QStringLiteral("mine")), true);
    ASSERT_TRUE(defaults.flush());
    // With the write finished, file and memory agree, so there is no change to report.
    EXPECT_TRUE(defaults.reload().isEmpty());
    EXPECT_EQ(Defaults(path()).boolValue(QStringLiteral("mine")), true);
}

TEST_F(DefaultsFile, TheFileCapIsMetToTheByteWhateverTheValuesHold)
{
    // Characters the file writes escaped take two or six bytes each, others
    // two to four in UTF-8: the cap must count the bytes written, or a file
    // of such values grows past it (or is refused short of it).
    const QString highSurrogate(1, QChar(0xd83d));
    // One character made of two UTF-16 units, 0xD83D and 0xDE00, which takes four bytes in UTF-8.
    // The first unit alone has no valid UTF-8 form, so the size count has to treat it apart.
    const QString pair = QString::fromUtf16(u"\U0001F600");
    struct Case {
        const char* name;
        QString key;
        std::function<void(Defaults&, const QString&)> set;
    };
    // The returned setter holds its own copy of the text, because it is called long after the
    // argument is gone.
    const auto text = [](const QString& value) {
        return [value](Defaults& store, const QString& key) { store.setString(key, value); };
    };
    // Some keys contain a tab, an accent or a surrogate pair, since a key takes up bytes in the
    // file just as its value does. The array mixes numbers, a bool and a nested object, whose
    // written length has to be counted too.
    const Case cases[] = {
        {"quotes and backslashes", QStringLiteral("k"), text(QStringLiteral("\"\\").repeated(500))},
        {"control characters", QStringLiteral("k\t1"), text(QStringLiteral("\x01\b\t\n\x0b\f\r\x1f").repeated(300))},
        {"accents and symbols", QStringLiteral("clé"), text(QStringLiteral("é€\x7f").repeated(400))},
        {"surrogates, paired and alone", pair, text((pair + highSurrogate + QStringLiteral("a")).repeated(300))},
        {"data", QStringLiteral("blob"),
            [](Defaults& store, const QString& key) {
                store.setData(key, QByteArray("\x00\xff\x10", 3).repeated(333));
            }},
        {"array", QStringLiteral("list"),
            [](Defaults& store, const QString& key) {
                store.setArray(key, QJsonArray {0.1, 1e300, QStringLiteral("\"x\""), true, QJsonObject {{"a", -3}}});
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
        Defaults defaults(path());
        c.set(defaults, c.key);
        // Four of these make 12 MiB, which brings the file close enough to its cap for one more
        // value to fill the rest.
        const QString large(3 * 1024 * 1024, QLatin1Char('x'));
        for (int i = 0; i < 4; ++i)
            defaults.setString(QStringLiteral("fill%1").arg(i), large);
        // Each plain letter of the last value is one byte of the file.
        defaults.setString(QStringLiteral("last"), QString());
        // The room is measured on the file itself, so the write must be finished. The empty "last"
        // is already in it, with its key and the syntax around it.
        ASSERT_TRUE(defaults.flush());
        const qint64 room = Defaults::maxFileBytes - QFileInfo(path()).size();
        ASSERT_GT(room, 0);
        // The filling value must stay below the cap for single values, or the refusal further down
        // could come from that limit instead.
        ASSERT_LT(room, Defaults::maxValueBytes);

        // If 100 bytes were left, 100 letters would bring the file exactly to its cap and 101
        // would be refused.
        defaults.setString(QStringLiteral("last"), QString(int(room), QLatin1Char('x')));
        EXPECT_TRUE(defaults.lastWriteSucceeded()) << "refused short of the cap";
        ASSERT_TRUE(defaults.flush());
        EXPECT_EQ(QFileInfo(path()).size(), Defaults::maxFileBytes);
        LogCapture log; // the refusal is logged
        defaults.setString(QStringLiteral("last"), QString(int(room) + 1, QLatin1Char('x')));
        EXPECT_FALSE(defaults.lastWriteSucceeded()) << "let past the cap";
        // A refused replacement leaves the earlier value in place and does not remove the key.
        EXPECT_EQ(defaults.stringValue(QStringLiteral("last"))->size(), room);
    }
}
