/*
 * Runs the entry dialog's actions on an EditorFields object and a description document, reading
 * and writing the database's working copy. openNew or openExisting must come first: they set m_tag
 * (-1 for a new entry, else a record index) and clear the fields, openExisting also loads them,
 * and every later action reads m_tag. Button1Click builds the record from the fields, writes the
 * description side file, then appends or overwrites the record, ordering the file steps so a
 * failed write leaves no new file. showCover and showNoCover put the preview result into
 * fields().cover for the dialog to show.
 */
#include "editing/EntryEditor.h"

#include "editing/EditorSideFiles.h"
#include "editing/EntryEditing.h"

#include "platform/FileError.h"
#include "platform/FileIo.h"
#include "platform/OleDate.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "richtext/ControlDocument.h"
#include "richtext/DescriptionFiles.h"
#include "settings/ConfigT.h"
#include "store/Database.h"
#include "store/WorkingCopy.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <limits>

namespace editing {

namespace {

constexpr int MissingDataHelp = 25009;
constexpr int MissingActorNameHelp = 25010;
constexpr int NoActorSelectedHelp = 25011;

const QString NoCoverText = QStringLiteral("Kein Cover festgelegt!");
const QString CoverMissingText = QStringLiteral("Cover nicht gefunden!");

// True only for an existing file; an empty name is false without asking the file system.
bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

EntryEditor::EntryEditor(ConfigT& config, store::Database& database, platform::Prompter& prompter,
                         EditorLists lists, QTextDocument& description)
    : m_config(config)
    , m_database(database)
    , m_prompter(prompter)
    , m_lists(std::move(lists))
    , m_description(description)
{
}

// Goes through the replaceable clock, so a test that fixes the clock fixes every stamp set here.
double EntryEditor::now() const
{
    return platform::toOleDate(clock());
}

void EntryEditor::openNew()
{
    // -1 makes Button1Click append a new record instead of overwriting one.
    m_tag = -1;
    clearFields();
}

void EntryEditor::openExisting(qint64 recordIndex)
{
    m_tag = recordIndex;
    // Clearing must come before loading, because DatenSetzen appends actors to the list.
    clearFields();
    loadStored();
}

void EntryEditor::clearFields()
{
    FelderLeeren(m_fields, m_lists, now());
    richtext::resetDocument(m_description);
}

void EntryEditor::loadStored()
{
    const store::FilmRecord stored =
        store::WorkingCopy(m_database.readPath(), store::WorkingCopy::Mode::ReadOnly).read(m_tag);
    DatenSetzen(m_fields, stored, m_lists);

    if (m_fields.Imagename.isEmpty()) {
        showNoCover(NoCoverText);
    } else {
        // The preview reads the picture whole, so it gets only what the
        // side-file rule lets through; a refusal says why.
        const QString cover = store::sideFilePath(m_database.imageFolder(), m_fields.Imagename);
        // An empty side-file path counts as a missing file (ENOENT). A refusal by the side-file
        // rule shows its error text with "!"; any other problem shows the generic not-found text.
        const int problem = cover.isEmpty() ? ENOENT : platform::sideFileProblem(cover);
        if (problem == 0)
            showCover(cover);
        else
            showNoCover(platform::isSideFileRefusal(problem)
                            ? platform::fileErrorText(problem) + QLatin1Char('!')
                            : CoverMissingText);
    }

    // DescFile keeps the path only when it names an existing file; otherwise it is cleared, so a
    // save with text in the box creates a new file.
    const QString descFile = store::sideFilePath(m_database.imageFolder(), stored.DescFile);
    if (isFile(descFile)) {
        richtext::loadDescription(descFile, m_description);
        // Loading must not count as an edit, so the undo history and the modified flag are reset
        // after the text is in.
        m_description.clearUndoRedoStacks();
        m_description.setModified(false);
        m_fields.DescFile = descFile;
    } else {
        m_fields.DescFile.clear();
    }
}

void EntryEditor::showCover(const QString& picturePath)
{
    const QString page = writeEditorPic(m_database.tempFolder(), picturePath);
    m_database.addTempFile(page);
    // The page goes on the database's temp-file list, and the cover state holds the page path and
    // no status text.
    m_fields.cover = CoverState{QString(), false, page};
}

void EntryEditor::showNoCover(const QString& statusText)
{
    m_fields.cover = CoverState{statusText, true, QString()};
}

bool EntryEditor::canSave() const
{
    return editing::canSave(m_fields);
}

bool EntryEditor::Button1Click()
{
    if (!canSave()) {
        m_prompter.error(
            QStringLiteral("Es sind nicht genügend Daten verfügbar um den Eintrag zu Speichern!"),
            MissingDataHelp);
        return false;
    }

    // One clock reading serves both the LastEdit stamp and a new description name, so the two
    // agree.
    const QDateTime savedAt = clock();
    store::WorkingCopy workingCopy(m_database.workingCopyPath());
    const bool isNew = m_tag < 0;
    // An edited entry starts from the record as the working copy holds it, so fields the editor
    // does not show carry over unchanged.
    store::FilmRecord record = recordFromFields(m_fields, isNew ? newEntryBase() : workingCopy.read(m_tag),
                                                platform::toOleDate(savedAt));

    // The description file is written before the record that names it; a
    // new one is removed again when the record cannot be written, and an
    // emptied one is deleted only once the record is stored.
    QString createdDescription;
    QString emptiedDescription;
    // Four cases: an existing file with text is overwritten; an existing file without text is
    // deleted after the write; text without a file gets a new name in the image folder; with
    // neither, DescFile is cleared.
    if (!m_fields.DescFile.isEmpty()) {
        if (hasLines(m_description)) {
            // The record holds only the bare file name, while m_fields.DescFile holds the full
            // path.
            record.DescFile = platform::fileNameOf(m_fields.DescFile);
            richtext::saveDescription(m_fields.DescFile, m_description);
        } else {
            emptiedDescription = m_fields.DescFile;
        }
    } else if (hasLines(m_description)) {
        const QString name = store::newDescriptionName(m_database.imageFolder(), savedAt, random);
        const QString path = m_database.imageFolder() + name;
        richtext::saveDescription(path, m_description);
        createdDescription = path;
        record.DescFile = name;
    } else {
        record.DescFile.clear();
    }
    // Normalised again because DescFile was set after recordFromFields.
    record = asStored(record);

    // For an edit the index stays m_tag; append reports where a new record went.
    qint64 index = m_tag;
    try {
        if (isNew)
            index = workingCopy.append(record);
        else
            workingCopy.write(m_tag, record);
    } catch (...) {
        if (!createdDescription.isEmpty())
            QFile::remove(createdDescription);
        throw;
    }
    if (!emptiedDescription.isEmpty())
        QFile::remove(emptiedDescription);

    // These state changes happen only after the record was written.
    m_database.setCurrent(record);
    m_writtenIndex = index;
    m_saved = true;
    m_database.changesMade();
    return true;
}

// Discards the edits by clearing; an existing entry is then reloaded from the working copy, and a
// new one stays cleared.
void EntryEditor::BtnUndoClick()
{
    clearFields();
    if (m_tag >= 0)
        loadStored();
}

void EntryEditor::Button4Click()
{
    m_fields.LastView = now();
    // The count stops at the int32 maximum instead of overflowing.
    if (m_fields.TotalView < std::numeric_limits<qint32>::max())
        ++m_fields.TotalView;
}

void EntryEditor::Button5Click()
{
    m_fields.GetOutAt = now();
}

void EntryEditor::Button3Click()
{
    // When no number is free, Nr keeps its value.
    if (const auto number = lowestFreeNumber(m_database.readPath()))
        m_fields.Nr = *number;
}

void EntryEditor::AddClick()
{
    // When no more actors fit, nothing happens and the typed name stays in the box.
    if (!m_fields.canAddActor())
        return;
    if (m_fields.DarstellerName.isEmpty())
        m_prompter.error(QStringLiteral("Sie müssen einen Darstellernamen eingeben."), MissingActorNameHelp);
    else
        m_fields.Darsteller.append(m_fields.DarstellerName.left(EditorFields::ActorNameLength));
    // The name box is emptied both after an add and after the empty-name message.
    m_fields.DarstellerName.clear();
}

void EntryEditor::RemoveClick()
{
    const int selected = m_fields.selectedActor;
    // Any index outside the list counts as no selection.
    if (selected < 0 || selected >= m_fields.Darsteller.size()) {
        m_prompter.error(QStringLiteral("Sie müssen erst einen Darsteller auswählen!"), NoActorSelectedHelp);
        return;
    }
    m_fields.Darsteller.removeAt(selected);
    // The selection is cleared because the indices after the removed actor have shifted.
    m_fields.selectedActor = -1;
}

void EntryEditor::Button6Click()
{
    const QString oldCover = store::sideFilePath(m_database.imageFolder(), m_fields.Imagename);
    // Only an existing cover file counts as a replacement; when the named file is gone, the user
    // is not asked and nothing is deleted.
    const bool replacing = isFile(oldCover);
    if (replacing) {
        platform::Message question;
        question.text = QStringLiteral("Achtung: Es ist ein Cover zugewiesen, soll das gelöscht werden?");
        question.kind = platform::MessageKind::Confirmation;
        question.buttons = platform::Buttons::YesNo;
        if (m_prompter.message(question) != platform::Answer::Yes)
            return;
    }

    platform::FileRequest request;
    request.title = QStringLiteral("Coverdatei auswählen");
    request.folder = m_config.lastPictureFolder;
    request.filter = pictureFilter();
    const QString suggested = m_fields.Name + QStringLiteral(".jpg");
    // The entry's name plus ".jpg" is preselected only when it is an acceptable side-file name and
    // that file lies in the last picture folder.
    if (store::isSafeSideFileName(suggested) && !m_config.lastPictureFolder.isEmpty()
        && isFile(platform::withTrailingSlash(m_config.lastPictureFolder) + suggested))
        request.fileName = suggested;
    const QString chosen = m_prompter.openFileName(request);

    if (chosen.isEmpty()) {
        // The user agreed to lose the old cover before choosing none.
        if (replacing) {
            QFile::remove(oldCover);
            m_fields.Imagename.clear();
            showNoCover(NoCoverText);
        }
        return;
    }

    // The folder is remembered before the copy, so it stays changed even when the copy throws.
    m_config.lastPictureFolder = platform::folderOf(chosen);
    // The old cover goes only once the new one is in place, so a copy that
    // fails leaves the entry with the cover it had.
    const QString name = copyCover(chosen, m_database.imageFolder(), clock());
    if (replacing)
        QFile::remove(oldCover);
    m_fields.Imagename = name;
    showCover(m_database.imageFolder() + name);
}

} // namespace editing
