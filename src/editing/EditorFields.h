#pragma once

#include <QString>
#include <QStringList>

// What the entry editor's controls hold, without the controls: the dialog
// shows these values and hands them back, the logic fills and reads them.
namespace editing {

// A drop-down with free text: its items, the text shown and the item
// selected (-1: none). Sorted boxes keep their items in alphabetical order,
// ignoring case.
struct ComboState {
    QStringList items;
    QString text;
    int selected = -1;
    bool sorted = false;

    // Items := list (sorted when the box is sorted), text := text, no selection.
    void reset(const QStringList& list, const QString& newText);
    // Selects the first item equal to the text when both are upper-cased;
    // without one the text becomes an item of its own (for as long as the
    // dialog is open) and is selected. An empty text selects nothing.
    void selectStored(const QString& stored);
};

// Cover status text with its warning icon, and the preview.
struct CoverState {
    QString statusText;
    bool warningVisible = false;
    QString previewPage; // "EditorPic.html" shown, or empty: no picture
};

struct EditorFields {
    static constexpr int MaxActors = 8;
    static constexpr int ActorNameLength = 25; // the name box; slots hold 35

    // "Filmeigenschaften"
    QString Name;
    ComboState Genre{{}, {}, -1, true};
    double LastView = 0; // OLE dates
    qint32 TotalView = 0;
    qint32 Note = 1;
    ComboState Format{{}, {}, -1, true};
    ComboState Quelle{{}, {}, -1, true};
    ComboState Herkunft{{}, {}, -1, true};
    qint32 Nr = 0;
    qint32 DiscCount = 1;
    bool GetOut = false;
    ComboState GetOutTo; // not sorted
    double GetOutAt = 0;
    qint32 ErrorCount = 0;
    QString ErrorDesc;
    QString DescFile; // the label: full path of the loaded description, or empty
    QString Imagename; // hidden, read-only
    CoverState cover;

    // "Datenträger Extras"
    bool Stereo = false;
    bool Dolby = false;
    bool Audio = false;
    bool Subtitles = false;
    QString Regisseur;
    qint32 Jahr = 1981;
    qint32 Fsk = 0;
    qint32 Filmlaenge = 0;
    QStringList Darsteller; // the list box, at most MaxActors names
    int selectedActor = -1;
    QString DarstellerName;

    double LastEdit = 0; // shown disabled

    // "Hinzufügen" and "Entfernen" follow the number of names.
    bool canAddActor() const { return Darsteller.size() < MaxActors; }
    bool canRemoveActor() const { return !Darsteller.isEmpty(); }
};

// The program-wide value lists the drop-downs offer.
struct EditorLists {
    QStringList genres;
    QStringList formats;
    QStringList sources; // Quelle
    QStringList origins; // Herkunft
    QStringList borrowers;
};

} // namespace editing
