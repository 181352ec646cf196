#ifndef MIMICEDITOR_H
#define MIMICEDITOR_H

#include "mimicfile.h"
#include "objectdata.h"

#include "base/packageeditor.h"

#include <QDomNode>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class MimicHost;
class ObjectMenu;
class Objects;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class MimicEditor;
}

// The editor of the older-series mimic: a grid of 9 x 6 cells, each showing its object's symbol,
// beside the panel of the measurement block, the voltage-regulator gauge and the unit name. It reads
// and writes the work directory's mimic.xml, keeps the work copy tmp_mimic.xml of unexported edits
// and offers it back on the next opening, and hands mimic.xml to the window for sending.
class MimicEditor : public QWidget, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    static constexpr int Rows = 9;
    static constexpr int Columns = 6;
    static constexpr int Places = Rows * Columns;
    static constexpr int CellSize = 51;
    static constexpr int MeasurementLines = 10;

    // `host` is the window the relay and the GUI description are reached through; it may be null.
    explicit MimicEditor(MimicHost *host, QWidget *parent = nullptr);
    ~MimicEditor() override;

    void setNetworkActionsEnabled(bool enabled);

    // Writes the mimic to `path` and tells the status line; a failed write is reported and false.
    bool exportMimic(const QString &path);
    void saveWorkCopy();
    // Whether the editor shows changes that the package's mimic.xml does not hold: measured against
    // what it showed when it last read or wrote that file. An editor that has done neither (never shown)
    // holds nothing of the package.
    bool hasUnsavedWork() const;
    // Export: the editor's mimic into the package's mimic.xml; false (and reported) when not written.
    bool saveIntoPackage();
    // As one of the package's editors.
    bool hasUnsavedPackageWork() const override { return hasUnsavedWork(); }
    QString packageEditorName() const override;
    bool takeInPackageWork() override { return saveIntoPackage(); }
    // Reads a mimic file into the grid; one that cannot be read is reported and changes nothing.
    bool readMimic(const QString &path);
    void placeObject(QPushButton *button, int type);
    void resetGridButtons();
    void updateVoltageGauge();

    // What tests and the window's checks look at.
    QPushButton *cellButton(int place) const { return m_buttons.value(place); }
    const ObjectData &cell(int place) const { return m_cells.at(place); }
    bool isOccupied(int place) const { return m_occupancy.at(place); }
    ObjectMenu *objectMenu() const { return m_menu; }
    QStringList measurementNames() const { return m_measurementNames; }
    QStringList measurementTexts() const { return m_measurementTexts; }
    Ui::MimicEditor *form() const { return ui; }
    // The file dialogs' caption and start folder: the folder of the last file chosen, else the
    // user's documents.
    QString fileCaption(bool save) const;
    QString startFolder() const;

    // Injected for tests: the recovery question (true: reload the work copy), the run of the cell
    // dialog (a QDialog result) and the file dialogs (an empty name cancels).
    std::function<bool()> askRecovery;
    std::function<int(ObjectMenu &)> runObjectMenu;
    std::function<QString(bool save)> chooseFile;

signals:
    void sendMimicRequested(const QString &filename);

public slots:
    void gridButton_clicked();
    void checkReturn(QPushButton *button);
    void drawItem(int item, QPushButton *button);
    void setMeasurements(bool updateGauge);
    void setMeasurements();
    void updateUnitNamePos();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void on_pushButton_Clear_clicked();
    void on_pushButton_Import_clicked();
    void on_pushButton_ImportFrom_clicked();
    void on_pushButton_Export_clicked();
    void on_pushButton_ExportAs_clicked();
    void on_pushButton_Send_clicked();
    void on_comboBox_charecterMap_currentIndexChanged(int index);
    void on_checkBox_showUnitName_toggled(bool checked);
    void on_checkBox_Meas_toggled(bool checked);
    void on_spinBoxX_valueChanged(int value);
    void on_spinBoxY_valueChanged(int value);
    void on_spinBox_Rows_valueChanged(int value);
    void on_checkBox_VoltageGauge_toggled(bool checked);
    void on_spinBox_VoltageGaugeX_valueChanged(int value);

private:
    struct Pending
    {
        QString text0;
        QString text1;
        QString meas1Text;
        QString meas2Text;
        int meas1Index = 0;
        int meas2Index = 0;
        int cinType = 0;
    };

    MimicFileContent fileContent() const;
    // The mimic as the file would hold it, without the carousel (the designer's, not the editor's).
    QByteArray mimicBytes() const;
    bool isPackageMimic(const QString &path) const;
    int placeOf(const QPushButton *button) const;
    QString workPath(const QString &name) const;
    void clearCells();
    void recoverWorkCopy();
    // The multi-cell objects: the motor, transformer and generator, and the VT measurement.
    void placeBlock(QPushButton *button, int type);
    bool blockOverlaps(int firstRow, int lastRow, int firstColumn, int lastColumn) const;
    bool tallGenerator();

    Ui::MimicEditor *ui;
    MimicHost *m_host = nullptr;
    ObjectMenu *m_menu = nullptr;
    Objects *m_objects = nullptr;
    QLabel *m_unitName = nullptr;
    QList<QPushButton *> m_buttons;
    QList<ObjectData> m_cells;
    QList<bool> m_occupancy;
    ObjectData m_current;
    Pending m_pending;
    QStringList m_measurementNames;
    QStringList m_measurementTexts;
    QList<QComboBox *> m_lineSelectors;
    QList<QLineEdit *> m_lineTexts;
    bool m_measEnabled = false;
    int m_measX = 0;
    int m_measY = 0;
    int m_measRows = 1;
    QStringList m_measLabels;
    QStringList m_measParams;
    bool m_gauge = false;
    int m_gaugeX = 0;
    bool m_showName = false;
    bool m_ansi = false;
    bool m_firstShow = true;
    bool m_reading = false;
    QDomNode m_carousel;
    QString m_lastFolder;
    QByteArray m_savedBytes;
};

#endif // MIMICEDITOR_H
