/*
 * Shows the photo folders as a settings card and builds its rows anew on every change. The
 * constructor makes the lasting parts once: the group, and the add row with its button and note.
 * Clicks never edit the rows themselves; they change PhotoFolders, whose changed signal leads back
 * to rebuild(). The rows also serve as the record of what is listed, since lookups read the folder
 * path back from each row's detail text.
 */
#include "Features/Connected/PhotoFoldersCard.h"

#include "Features/Connected/MemoriesStore.h"
#include "Surface/Settings/SettingPermissionRow.h"
#include "Surface/Settings/SettingsButton.h"
#include "Surface/Settings/SettingsDivider.h"
#include "Surface/Settings/SettingsGroup.h"
#include "Surface/Settings/SettingsRow.h"
#include "Surface/Settings/SettingsText.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QColor kFolderBlue = QColor::fromRgbF(0.25f, 0.55f, 0.95f);

QString shownName(const QString& folder)
{
    // The root folder has no name of its own, so its path "/" is shown instead.
    const QString name = QDir(folder).dirName();
    return name.isEmpty() ? folder : name;
}

} // namespace

PhotoFoldersCard::PhotoFoldersCard(
    PhotoFolders& folders, MemoriesStore* memories, ChooseFolder chooseFolder, QWidget* parent)
    : QWidget(parent)
    , m_folders(folders)
    , m_memories(memories)
    , m_choose(std::move(chooseFolder))
    , m_group(new SettingsGroup(title(), footer()))
    , m_add(new SettingsButton(QStringLiteral("Add Folder\u2026")))
    , m_note(new SettingsText(QString(), 11, QFont::Normal, SettingsStyle::Tone::secondary))
    , m_addRow(new QWidget)
{
    setObjectName(QStringLiteral("photoFoldersCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_group);

    auto* addLayout = new QHBoxLayout(m_addRow);
    addLayout->setContentsMargins(12, 8, 12, 8);
    addLayout->setSpacing(8);
    m_note->setWrapping(true);
    m_note->hide();
    addLayout->addWidget(m_note, 1);
    addLayout->addStretch(0);
    addLayout->addWidget(m_add, 0, Qt::AlignVCenter);
    connect(m_add, &SettingsButton::clicked, this, &PhotoFoldersCard::chooseAndAdd);
    connect(&m_folders, &PhotoFolders::changed, this, &PhotoFoldersCard::rebuild);
    if (m_memories)
        connect(m_memories, &MemoriesStore::accessChanged, this, &PhotoFoldersCard::rebuild);
    // Runs last because it puts the add row, complete by now, into the card.
    rebuild();
}

QString PhotoFoldersCard::title()
{
    return QStringLiteral("Photo memories");
}

QString PhotoFoldersCard::footer()
{
    return QStringLiteral("Kivo looks in these folders for photos you took on this day in past years. It reads "
                          "their dates, places and ratings, on this computer only.");
}

QStringList PhotoFoldersCard::listedFolders() const
{
    QStringList folders;
    for (const SettingsRow* row : m_rows)
        folders << row->detail();
    return folders;
}

SettingsButton* PhotoFoldersCard::removeButton(const QString& folder) const
{
    for (const SettingsRow* row : m_rows) {
        // A folder that cannot be removed has a text at the end of its row, not a button, so the
        // cast gives null.
        if (row->detail() == folder)
            return qobject_cast<SettingsButton*>(row->trailing());
    }
    return nullptr;
}

QString PhotoFoldersCard::note() const
{
    // Asks whether the note itself was hidden, not whether it is on screen, so the answer also
    // holds while the card is not shown.
    return m_note->isHidden() ? QString() : m_note->text();
}

void PhotoFoldersCard::rebuild()
{
    QVBoxLayout* card = m_group->contentLayout();
    // Everything but the add row goes; the rows are few and change rarely.
    while (QLayoutItem* item = card->takeAt(0)) {
        // The add row is only taken out of the layout, not deleted: its button and note outlive
        // each rebuild, and it goes back in at the end.
        if (QWidget* widget = item->widget(); widget && widget != m_addRow) {
            // A click on Remove gets here while that button is still sending its signal, so
            // deleting it at once would pull it from under the running call. Deletion waits for
            // the event loop, and hiding takes the old row off the screen until then.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the layout item to the caller; deleting it leaves its widget alone.
        delete item;
    }
    // The old rows are about to be deleted, so no pointer to them may stay behind.
    m_rows.clear();
    m_permission = nullptr;
    if (m_memories) {
        MemoriesStore* memories = m_memories;
        m_permission = new SettingPermissionRow(QStringLiteral("photo.on.rectangle"), QStringLiteral("Photos"),
            QStringLiteral("to show a photo you took on this day in past years. It reads dates, places and ratings, "
                           "on this computer only."),
            memories->access() == MemoriesStore::Access::authorized, [memories] { memories->allow(); });
        card->addWidget(m_permission);
        card->addWidget(new SettingsDivider(50));
    }
    const QStringList added = m_folders.added();
    QStringList folders;
    if (!m_folders.pictures().isEmpty())
        folders << m_folders.pictures();
    folders << added;
    for (const QString& folder : std::as_const(folders)) {
        QWidget* trailing = nullptr;
        if (added.contains(folder) && folder != m_folders.pictures()) {
            auto* remove = new SettingsButton(QStringLiteral("Remove"));
            remove->setAccessibleName(QStringLiteral("Remove ") + shownName(folder));
            // The folder is captured by copy, since the loop's reference is long gone when the
            // click comes.
            connect(remove, &SettingsButton::clicked, this, [this, folder] { m_folders.remove(folder); });
            trailing = remove;
        } else {
            trailing = new SettingsText(QStringLiteral("Always"), 11, QFont::Normal, SettingsStyle::Tone::tertiary);
        }
        auto* row = new SettingsRow(QStringLiteral("folder"), kFolderBlue, shownName(folder), folder, trailing);
        // Dividers stand between folder rows; the first needs none, as the permission row brings
        // its own.
        if (!m_rows.isEmpty())
            card->addWidget(new SettingsDivider(50));
        card->addWidget(row);
        m_rows << row;
    }
    if (!m_rows.isEmpty())
        card->addWidget(new SettingsDivider(12));
    card->addWidget(m_addRow);
}

void PhotoFoldersCard::chooseAndAdd()
{
    const QString folder = m_choose ? m_choose(this)
                                    : QFileDialog::getExistingDirectory(this, QStringLiteral("Add a photo folder"),
                                        m_folders.pictures(), QFileDialog::ShowDirsOnly);
    // A cancelled choice leaves the note of the previous attempt as it was.
    if (folder.isEmpty())
        return;
    QString note;
    // After a successful add the rows are already rebuilt when this call returns, through the
    // changed signal. The note then stays empty, which clears and hides an earlier refusal below.
    switch (m_folders.add(folder)) {
    case PhotoFolders::AddResult::added:
        break;
    case PhotoFolders::AddResult::alreadyIncluded:
        note = QStringLiteral("%1 is already included.").arg(shownName(folder));
        break;
    case PhotoFolders::AddResult::notAFolder:
        note = QStringLiteral("%1 is not a folder Kivo can read.").arg(shownName(folder));
        break;
    }
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}
