#ifndef SETTINGSDIALOG_H
#define SETTINGSDIALOG_H

#include "base/colorsettings.h"
#include "shortcutlist.h"

#include <QDialog>
#include <QListWidget>
#include <QMap>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTreeView>
#include <QVector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ShortcutEdit;
class Ui_SettingsDialog;
struct x509_st;

// The application settings. The dialog holds the committed values; the main window fills it from
// the settings store and takes the values back when they are applied.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget *parent = nullptr);
    ~SettingsDialog() override;

    // Committed values (the main window reads them when it applies the settings).
    ShortcutList shortcuts;
    int gaugeType = 0;
    int showUac = 0;
    int kxsLanguage = 0;
    bool allowScrollCb = false;
    int languageIndex = 0;
    bool compressedMode = true;
    bool hTabsOnly = true;
    int dateIndex = 0;
    QString dateFormat = QStringLiteral("dd.MM.yyyy");
    int updateInterval = 3000;
    QString settingFilesPath;
    QString drFilesPath;
    QString tempPath;

    // The language names of an edition, in the order of its translation lists.
    static QStringList languageNames(int edition);

    void setPort(int port);
    void setUpdateInterval(int interval);
    void setPaths(const QString &settingFiles, const QString &drFiles, const QString &temp);
    void setDateIndex(int index);
    void setLanguageIndex(int index);
    void setKxsLanguage(int index);
    void setAllowScrollCb(bool allow);
    void setCompressedMode(bool on);
    void setHTabsOnly(bool on);
    void setSystemColors(bool on);
    void setShowUac(int index);
    void setGaugeType(int index);
    void setTimeSpecUtc(bool utc);
    void setFtpMode(int mode);
    void setColors(const ColorSettings &colors);
    // Load Colors with the file chosen: a whole colour theme becomes the committed colours; a
    // short or garbled file is refused with a message and the colours stay. True when loaded.
    bool loadColorsFile(const QString &path);
    // Save Colors with the file chosen: the committed colours; false (and told) when not written.
    bool saveColorsFile(const QString &path);
    void showShortcuts();
    void storeValues();
    void setCurrentTab(int position);

    int port() const { return devicePort; }
    bool systemColors() const { return useSystemColors; }
    const ColorSettings &colors() const { return committedColors; }

    // The encryption page.
    QStringList cipherSuites() const;
    // Consent to links without encryption (off by default); committed with OK or Apply.
    bool allowUnencrypted() const { return allowUnencryptedCommitted; }
    // The root certificate file named on the page, committed with OK or Apply; empty for the built-in one.
    QString caCertFile() const { return caCertCommitted; }
    void setAllowUnencrypted(bool allow);
    void setCipherSuites(const QStringList &stored);
    void setConnectionParameters(const QString &description);
    void setServerCertificates(const QVector<x509_st *> &chain, const QVector<int> &verification);
    static QMap<QString, QString> parseX509Name(const QString &oneLine);

    Ui_SettingsDialog *form() const { return ui; }
    QPushButton *apply() const { return applyButton; }
    QList<ShortcutEdit *> shortcutFields() const { return shortcutEdits; }
    const QListWidget &cipherSuiteWidget() const { return cipherSuiteList; }
    const QStandardItemModel &certificates() const { return certificateModel; }
    QString connectionParametersText() const { return connectionText.toPlainText(); }

signals:
    void applied();

public slots:
    void enableApply();

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void applyButtonClicked();
    void colorClicked(int id);
    void on_pushButton_exportColors_clicked();
    void on_pushButton_loadColors_clicked();
    void on_pushButton_Browse_clicked();
    void on_pushButton_BrowseDR_clicked();
    void on_pushButton_BrowseTemp_clicked();
    void on_pushButton_advanced_clicked(bool checked);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildShortcutPage();
    void buildEncryptionPage();
    // Which root certificate the link trusts now, and from where.
    void showCaInUse();
    void moveCipherSuite(int step);
    void cipherSuiteChanged(QListWidgetItem *item);
    QString chooseFolder(const QString &current);
    // The form's translatable texts in the translation now installed.
    static QStringList translatedFormTexts();

    Ui_SettingsDialog *ui;
    QStringList formTexts; // the texts the form shows now
    QList<QToolButton *> colorButtons;
    ColorSettings committedColors;
    ColorSettings editedColors;
    bool useSystemColors = false;
    int devicePort = 1551;
    QPushButton *applyButton = nullptr;
    QStringList defaultShortcutTexts;
    QList<ShortcutEdit *> shortcutEdits;
    QListWidget cipherSuiteList;
    QTreeView certificateView;
    QStandardItemModel certificateModel;
    QTextEdit connectionText;
    QCheckBox *allowUnencryptedBox = nullptr;
    bool allowUnencryptedCommitted = false;
    // The setting "SettingsDialog/ca_cert_file": a root certificate file replacing the built-in one.
    QLineEdit *caCertEdit = nullptr;
    QLabel *caInUseLabel = nullptr;
    QString caCertCommitted;
};

#endif // SETTINGSDIALOG_H
