#ifndef TIMEZONEDIALOG_H
#define TIMEZONEDIALOG_H

#include "zonetable.h"

#include "base/packageeditor.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QLabel;
class QListWidget;
class QPushButton;

// Picks the relay's time zone in three lists, region, country and zone, from the IANA tables
// beside the program. Save stores the zone in the settings file, Set stores and sends it (both
// through timeZoneChosen to the main window). Set needs the relay online; both need a zone chosen. As
// one of the package's editors it holds unsaved work while the zone chosen is not the one the main window
// last told it the package holds (markPackageWorkSaved, after loading and after storing a zone).
class TimeZoneDialog : public QDialog, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    // Reads "zone.tab" and "iso3166.tab" from `tableFolder`, by default the program's folder.
    explicit TimeZoneDialog(QWidget *parent = nullptr, const QString &tableFolder = QString());

    void setOnline(bool online);
    // Selects the rows that show `zone` (its last occurrence); a name the table does not list
    // leaves no zone chosen and is named in the dialog's note; an empty name changes nothing.
    void selectZone(const QString &zone);
    // Back to the choice at construction: the first zone of the first country of the first region.
    void clear();

    QString selectedZone() const { return m_selectedZone; }
    // What the dialog tells above its lists (a missing table, a zone it does not list); empty when nothing.
    QString noteText() const;
    QVector<ZoneTable::Region> regions() const { return m_regions; }

    bool hasUnsavedPackageWork() const override;
    QString packageEditorName() const override;
    bool takeInPackageWork() override;
    void markPackageWorkSaved() override { m_packageZone = m_selectedZone; }

signals:
    void timeZoneChosen(const QString &zone, bool save_only);

public slots:
    void on_listWidget_0_currentRowChanged(int currentRow);
    void on_listWidget_1_currentRowChanged(int currentRow);
    void on_listWidget_2_currentRowChanged(int currentRow);
    void on_pushButton_set_clicked();
    void on_save_clicked();
    void on_pushButton_close_clicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void updateButtons();
    void showNote();

    QListWidget *m_regionList;
    QListWidget *m_countryList;
    QListWidget *m_zoneList;
    QPushButton *m_set;
    QPushButton *m_save;
    QPushButton *m_close;
    QLabel *m_note;
    QString m_tableNote;
    QString m_unknownZone;
    QVector<ZoneTable::Region> m_regions;
    QString m_selectedZone;
    // The zone as the package holds it; empty where no listed zone is.
    QString m_packageZone;
    bool m_online = false;
};

#endif // TIMEZONEDIALOG_H
