// The clipboard history on disk: what a damaged file still gives, and that
// the file as it was stays beside the history.
#include "Features/Media/ClipboardHistoryFile.h"
#include "Features/Media/ClipboardRig.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QByteArray historyOf(const QStringList& texts)
{
    QJsonArray array;
    for (const QString& text : texts) {
        ClipItem item;
        item.id = QUuid::createUuid();
        item.date = QDateTime::currentDateTime();
        item.text = text;
        array.append(item.toJson());
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QStringList previewsOf(const QList<ClipItem>& items)
{
    QStringList list;
    for (const ClipItem& item : items)
        list.append(item.preview());
    return list;
}

} // namespace

TEST(ClipboardHistoryFile, DamagedFilesKeepEveryIntactEntry)
{
    // Texts with the brackets, quotes and commas that a reader of a broken
    // list could take for its structure.
    const QStringList texts {QStringLiteral("one [x], {y}"), QStringLiteral("two \"quoted\" \\ end"),
        QStringLiteral("three"), QStringLiteral("four")};
    const QByteArray whole = historyOf(texts);
    const qsizetype third = whole.indexOf("three");
    const qsizetype fourth = whole.indexOf("four");
    QByteArray brokenQuote = whole;
    // The second entry's "kind" loses its opening quote.
    brokenQuote.remove(brokenQuote.indexOf("\"kind\"", whole.indexOf("},{")), 1);
    const struct {
        const char* what;
        QByteArray raw;
        QStringList kept;
    } cases[] = {
        {"cut inside the third entry", whole.left(third + 2), texts.mid(0, 2)},
        {"cut right after an entry's comma", whole.left(whole.lastIndexOf(",{", fourth) + 1), texts.mid(0, 3)},
        {"cut before the closing bracket", whole.chopped(1), texts},
        {"a broken quote in the second entry", brokenQuote, {texts.at(0), texts.at(2), texts.at(3)}},
        {"zeros written over the middle", whole.left(third - 30) + QByteArray(32, '\0') + whole.mid(third + 2),
            {texts.at(0), texts.at(1), texts.at(3)}},
        {"not a list at all", QByteArrayLiteral("{\"id\": 1}"), {}},
        {"a date past what a clock can say", QByteArray(whole).replace("\"date\":", "\"date\":1e300,\"x\":"), {}},
    };
    for (const auto& c : cases) {
        ClipboardHistoryFile::Loaded loaded;
        ClipboardHistoryFile::decode(c.raw, loaded);
        EXPECT_EQ(previewsOf(loaded.items).join(u'|').toStdString(), c.kept.join(u'|').toStdString()) << c.what;
        EXPECT_GT(loaded.damaged, 0) << c.what;
    }
}

TEST(ClipboardStore, ACutShortHistoryLoadsItsEntriesAndIsKeptAsideForGood)
{
    ClipboardRig rig;
    const QByteArray whole = historyOf({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
    const QByteArray cut = whole.left(whole.indexOf("gamma"));
    QDir().mkpath(rig.folder());
    const auto writeHistory = [&](const QByteArray& raw) {
        QFile file(ClipboardHistoryFile::historyPath(rig.folder()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(raw);
    };
    const auto aside = [&](int n) {
        QFile file(ClipboardHistoryFile::asidePath(rig.folder(), n));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    LogCapture log;
    writeHistory(cut);
    rig.relaunch();
    EXPECT_EQ(rig.previews(), (QStringList {QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(aside(1), cut);

    // The next save writes the history afresh and leaves the damaged file be.
    rig.clipboard->setMimeData(textCopy(QStringLiteral("delta")));
    rig.flush();
    rig.relaunch();
    EXPECT_EQ(rig.previews(), (QStringList {QStringLiteral("delta"), QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(aside(1), cut);

    // The same damage read again is not kept twice; another one goes
    // beside the first.
    writeHistory(cut);
    rig.relaunch();
    EXPECT_TRUE(aside(2).isEmpty());
    const QByteArray other = whole.left(whole.indexOf("beta"));
    writeHistory(other);
    rig.relaunch();
    EXPECT_EQ(rig.previews(), (QStringList {QStringLiteral("alpha")}));
    EXPECT_EQ(aside(1), cut);
    EXPECT_EQ(aside(2), other);
}
