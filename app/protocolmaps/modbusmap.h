#ifndef MODBUSMAP_H
#define MODBUSMAP_H

#include <QDialog>
#include <QMap>
#include <QString>

#include <functional>

class ModbusConfigurator;
class QTreeWidget;

namespace Ui {
class ModbusMap;
}

// Shows the relay's default Modbus map (modbusmap.txt of the settings package, read only), saves a
// copy of it, and holds the user register list, to which it gives the map's register lengths.
class ModbusMap : public QDialog
{
    Q_OBJECT

public:
    explicit ModbusMap(QWidget *parent = nullptr);
    ~ModbusMap() override;

    // Replaces the rows with the map's points and reloads the user register list against it.
    void loadMap(const QString &path);
    // Removes the rows and empties the register list; the titles stay.
    void clear();
    void setNetworkActionsEnabled(bool online);
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }

    // The copy's file name; tests answer in place of the file dialog.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    // The holding registers of the map last read and their lengths.
    QMap<int, int> registerLengths() const { return m_lengths; }
    QString mapPath() const { return m_mapPath; }
    QTreeWidget *table() const;
    ModbusConfigurator *configurator() const { return m_configurator; }

    // Fills a table from the lines of a map: header lines (beginning with `headerStart`) set the
    // titles; point lines (all others, or only those beginning with `pointStart` when it is given)
    // become rows. Shared with the SPA map. With lengths given, each "HR<n>" row's length (fourth
    // field) is taken when both are plain numbers and the length is at least 1; the rows refused are
    // named in refused. A line's fields after the first MapFiles::MaxFields are not shown; the result
    // counts the lines so cut.
    static int fillTable(QTreeWidget *table, const QStringList &lines, const QString &headerStart,
        const QString &pointStart, QMap<int, int> *lengths, QStringList *refused = nullptr);
    // The map rows whose length could not be taken.
    QStringList refusedRows() const { return m_refused; }
    // Saves a copy of `mapPath` under a chosen name; a failure is told in a box titled `title`.
    static void saveCopy(QWidget *parent, const QString &mapPath, const QString &caption, const QString &title,
        const FileChooser &chooser);

signals:
    void uploadMapConfig(const QString &path);

private slots:
    void on_pushButton_Close_clicked();
    void on_toolButton_Save_clicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::ModbusMap *ui;
    QString m_mapPath;
    ModbusConfigurator *m_configurator = nullptr;
    QMap<int, int> m_lengths;
    QStringList m_refused;
    qint64 m_maxFileBytes;
    FileChooser m_chooser;
};

#endif // MODBUSMAP_H
