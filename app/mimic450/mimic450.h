#ifndef MIMIC450_H
#define MIMIC450_H

#include "mimiceditorlists.h"

#include "base/packageeditor.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class ColorButton;
class MimicView;
class PropertiesMenu;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;

// The mimic editor window of the 450 series: the drawing area and the properties panel wired to each
// other, the mimic-wide settings (grid, alarm indicator, colours), and the mimic kept in five slot files
// of the settings package's work directory (mimic.kxmc, mimic2.kxmc ... mimic5.kxmc). It talks to no
// relay: Send writes the selected slot and hands its path on with sendMimic.
struct MimicSlotContents;

class Mimic450 : public QWidget, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    // Asks for a file name: parent, caption, folder, filter (QFileDialog's static functions by default).
    using FileFunction = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    Mimic450(QString workDir, QSize frameSize, MimicEditorLists lists, QWidget *parent = nullptr);

    void setHmiMimicVersion(int mimic_version);
    void setNetworkActionsEnabled(bool enabled);
    void loadLastSlot();
    bool saveMimic(QString filename);
    bool loadMimic(QString filename);

    // Whether the editor shows changes that no slot file of the package holds: measured against what
    // it showed when it was made, last loaded a slot or last saved one.
    bool hasUnsavedWork() const;
    // Takes what the editor shows now as the package's (after the window has set it up).
    void markSaved();
    // The editor's Save: its mimic into the selected slot of the package; false when not written.
    bool saveToSlot();

    // As one of the package's editors: the selected slot is the document that holds the work.
    bool hasUnsavedPackageWork() const override { return hasUnsavedWork(); }
    QString packageEditorName() const override;
    QString unsavedPackagePart() const override;
    bool takeInPackageWork() override { return saveToSlot(); }

    // The path of the selected slot's file.
    QString slotPath() const;
    void setOpenFileFunction(const FileFunction &function) { openFile = function; }
    void setSaveFileFunction(const FileFunction &function) { saveFile = function; }

    // For the main window and the tests.
    MimicView *view() const { return mimicView; }
    PropertiesMenu *properties() const { return propertiesMenu; }
    QToolButton *sendToRelayButton() const { return sendButton; }
    QComboBox *slotChooser() const { return slotCombo; }
    QLabel *lastSlotLabel() const { return slotLabel; }
    QCheckBox *gridBox() const { return useGridCheck; }
    QSpinBox *gridSizeBox() const { return gridSizeSpin; }
    QCheckBox *alarmsBox() const { return showAlarmsCheck; }
    QSpinBox *alarmXBox() const { return alarmPosXSpin; }
    QSpinBox *alarmYBox() const { return alarmPosYSpin; }
    ColorButton *alarmColor() const { return alarmColorButton; }
    ColorButton *backgroundColor() const { return backgroundColorButton; }
    QList<QWidget *> versionWidgets() const;

public slots:
    void exportMimic();
    void saveMimicToKxs();
    void importMimic();
    void sendClicked();
    void mimicImagesSizeExceeded();
    void checkExistingSlots();

signals:
    void sendMimic(QString filename);
    void mimicError(QString message);
    void showMessage(QString message);

private:
    void setSlotLabel();
    MimicSlotContents currentContents() const;
    QByteArray currentBytes() const;
    bool isSlotPath(const QString &path) const;
    void setBackground(const QColor &color);

    MimicView *mimicView = nullptr;
    PropertiesMenu *propertiesMenu = nullptr;
    QToolButton *sendButton = nullptr;
    QString workDir;
    QCheckBox *useGridCheck = nullptr;
    QSpinBox *gridSizeSpin = nullptr;
    QCheckBox *showAlarmsCheck = nullptr;
    QSpinBox *alarmPosXSpin = nullptr;
    QSpinBox *alarmPosYSpin = nullptr;
    QLabel *alarmPosXLabel = nullptr;
    QLabel *alarmPosYLabel = nullptr;
    QLabel *alarmColorLabel = nullptr;
    ColorButton *alarmColorButton = nullptr;
    QComboBox *slotCombo = nullptr;
    QLabel *slotLabel = nullptr;
    QLabel *backgroundColorLabel = nullptr;
    ColorButton *backgroundColorButton = nullptr;
    FileFunction openFile;
    FileFunction saveFile;
    // The editor's mimic as a slot file would hold it, when it was last taken as saved.
    QByteArray savedBytes;
};

#endif // MIMIC450_H
