#ifndef DNPMAP_H
#define DNPMAP_H

#include "dnpfiles.h"

#include <QDialog>
#include <QVector>

#include <functional>

class ParamDatabase;
class QStandardItemModel;
class QToolButton;
class QTreeView;

// Lists every entry of the relay's DNP3 master map (dnp3_mastermap.txt) with its point description,
// and exports the list as a tab-separated text file. Owned by the DNP3 dialog, which fills it each
// time it reads the master map.
class DnpMap : public QDialog
{
    Q_OBJECT

public:
    DnpMap(ParamDatabase *db, QWidget *parent = nullptr);

    // The text under which a master-map entry named `name` is shown: an object name (beginning with
    // "OBJECT") with " CTRL", else the parameter's display text with its index number when that is
    // not 0; empty for a name the database does not know.
    static QString pointDescription(const ParamDatabase *db, const QString &name);

    // Replaces the rows with the entries of a master map; a file that cannot be read leaves them.
    void loadMap(const QString &path);
    // Replaces the rows with entries the dialog has read.
    void setEntries(const QVector<DnpFiles::MasterEntry> &entries);
    // Removes every row; the captions stay.
    void clear();

    // Writes the list to `path` (CRLF line ends); false with `error` when it could not.
    bool exportTo(const QString &path, QString *error) const;

    // Asks for the export's file name; tests answer in place of the file dialog.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    QStandardItemModel *model() const { return m_model; }
    QTreeView *view() const { return m_view; }

public slots:
    void exportMap();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QTreeView *m_view = nullptr;
    QStandardItemModel *m_model = nullptr;
    ParamDatabase *m_db = nullptr;
    QToolButton *m_exportButton = nullptr;
    FileChooser m_chooser;
};

#endif // DNPMAP_H
