#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QWaitCondition>
#include <optional>
#include <thread>

// The user-defaults store: typed values under string keys, persisted to one
// JSON file. A setter changes the value in memory at once (every getter sees
// it) and hands the writing to a thread of the store's own: a file of many
// megabytes takes half a second to encode and write, which the main thread
// must never wait for. The writer takes a snapshot of all values, so a burst
// of changes costs one write, and replaces the file atomically (a temporary
// file, fsynced, renamed), so a crash mid-write leaves either the old or the
// new file. flush() waits until the file holds every value set; quitting
// calls it, and so does the destructor.
//
// Types are kept apart: a value stored as a String never reads as a Bool, an
// Int reads as a number but not as a Bool, and so on. Callers that need "absent
// or of the wrong type gives the default" get exactly that from the optional
// getters.
//
// A Defaults built with an empty path keeps its values in memory only; tests
// use that as the fake.
//
// A file that another program damaged while Kivo runs is not written over:
// the next write sets it aside (like a damaged file at start) and logs it.
// A value larger than maxValueBytes once written is refused with a log line
// (every later write would carry it), and one in the file is dropped at load;
// so is a value that would make the file larger than maxFileBytes. The file
// is written compact (indented, a long array grows several times over); one
// up to maxReadBytes, as an older indented file may be, is still read. The
// file's size is kept entry by entry, so checking the cap costs only the
// value being set, not an encoding of the whole file.
//
// A number in the file beyond the range of a double (another program wrote
// "1e999") costs only the entry holding it, not the whole file.
class Defaults
{
public:
    enum class Type { Bool, Int, Double, String, Data, Array, Dictionary };

    static constexpr qint64 maxValueBytes = 4 * 1024 * 1024;
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;
    static constexpr qint64 maxReadBytes = 64 * 1024 * 1024;

    explicit Defaults(const QString& filePath = QString());
    ~Defaults();
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

    QString filePath() const { return m_filePath; }

    bool contains(const QString& key) const;
    std::optional<Type> type(const QString& key) const;
    QStringList keys() const;

    // Untyped read: a Bool as bool, Int as qint64, Double as double, String as
    // QString, Data as QByteArray, Array as QJsonArray, Dictionary as
    // QJsonObject; an invalid QVariant when absent.
    QVariant object(const QString& key) const;

    std::optional<bool> boolValue(const QString& key) const; // Bool only
    std::optional<qint64> intValue(const QString& key) const; // Int only
    std::optional<double> numberValue(const QString& key) const; // Int or Double
    std::optional<QString> stringValue(const QString& key) const; // String only
    std::optional<QByteArray> dataValue(const QString& key) const; // Data only
    std::optional<QJsonArray> arrayValue(const QString& key) const;
    std::optional<QJsonObject> dictionaryValue(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setData(const QString& key, const QByteArray& value);
    void setArray(const QString& key, const QJsonArray& value);
    void setDictionary(const QString& key, const QJsonObject& value);
    void remove(const QString& key);

    // Reads the file again after another program changed it and returns the
    // keys whose type or value now differ from what this store held. A file
    // that cannot be read or parsed changes nothing (it is left where it is:
    // it may be another program's write in progress). The store's own writes
    // are not read back, and nothing is reloaded while one is still to be
    // made: the file then holds an older state than memory, which the write
    // replaces.
    QStringList reload();

    // Waits until the writes asked for so far are done; true when the file
    // holds every value set (false when a write failed or the store never
    // writes).
    bool flush();

    // Where an unreadable or corrupt file was last moved (at load, or at a
    // write after another program damaged it), empty when none was.
    QString setAsidePath() const;
    // False when the last write to disk failed (the value is still held in
    // memory for this run), or when the last value set was refused as too
    // large (it is not held at all). A write in progress counts once flush()
    // has waited for it.
    bool lastWriteSucceeded() const;
    // True when the file could not be read and could not be moved aside
    // either; the store then never writes, so the user's file is not lost.
    bool isReadOnly() const;
    // Writes the values again, on the writer, when the last write failed (a
    // read-only or full disk); flush() tells whether it worked.
    void savePending();

private:
    struct Entry {
        Type type;
        QVariant value;
        bool operator==(const Entry& other) const { return type == other.type && value == other.value; }
    };

    using Values = QHash<QString, Entry>;

    void load();
    // The entries of a file in the store's format; empty with error set when
    // the file cannot be read or has another format.
    static Values readEntries(const QByteArray& bytes, QString* error);
    void set(const QString& key, Type type, const QVariant& value);
    // Marks the values for the writer, starting it the first time.
    void scheduleWriteLocked();
    void runWriter();
    // One write of a snapshot, made without the lock; diskState is the
    // file as the store last knew it.
    bool writeSnapshot(const Values& values, const QByteArray& diskState);
    // Moves the file aside; `keeping` says what the store goes on with, for
    // the log line. The new path, or empty when it could not be moved.
    QString moveAside(const QString& reason, const QString& keeping) const;
    void setAsideLocked(const QString& reason, const QString& keeping);
    // The file as it was last read or written here, to notice another
    // program's change before writing over it.
    void rememberDiskStateLocked();
    bool diskChangedLocked() const;
    static qint64 encodedSize(const Entry& entry);
    // The bytes `"key":{...}` takes in the compact file.
    static qint64 entryBytes(const QString& key, const Entry& entry);
    void recountLocked();
    // The file's text for a set of values.
    static QByteArray encoded(const Values& values);
    static QJsonObject encodeEntry(const Entry& entry);
    static std::optional<Entry> decodeEntry(const QJsonValue& json);

    QString m_filePath;
    mutable QMutex m_mutex;
    Values m_values;
    // Each entry's bytes in the file, and the whole file's.
    QHash<QString, qint64> m_entryBytes;
    qint64 m_fileBytes = 0;
    QString m_setAsidePath;
    bool m_lastWriteOk = true;
    bool m_readOnly = false;
    bool m_unsaved = false; // the last write failed: the file lags behind memory
    bool m_writeFailureReported = false; // the writer's own
    QByteArray m_diskState;

    QWaitCondition m_wake; // the writer: values to write, or stop
    QWaitCondition m_idle; // flush(): the writer has nothing left
    bool m_dirty = false; // values changed since the writer's last snapshot
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_writer;
};
