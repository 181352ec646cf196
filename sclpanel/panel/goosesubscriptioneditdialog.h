#ifndef SCLPANEL_GOOSESUBSCRIPTIONEDITDIALOG_H
#define SCLPANEL_GOOSESUBSCRIPTIONEDITDIALOG_H

#include "deletebuttondelegate.h"
#include "filechooser.h"
#include "goosesettings.h"
#include "sclpanel_global.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace sclpanel {

// The relay's GOOSE subscriptions as a table, one row per input: input numbers are edited in the
// first column, rows deleted with their button, and a publisher's signals appended from its SCL
// file. OK accepts only numbers within 1 to 64 that are unique; Cancel restores the opening list.
class SCLPANEL_EXPORT GooseSubscriptionEditDialog : public QDialog
{
    Q_OBJECT

public:
    GooseSubscriptionEditDialog();
    ~GooseSubscriptionEditDialog() override;

    void setGooseSettings(const GooseSettings &newSettings);
    GooseSettings gooseSettings() const { return settings; }
    void setFileEdition(int edition);
    int exec() override;
    // The publisher file question goes through this chooser when one is set.
    void setFileChooser(const FileChooser &chooser) { fileChooser = chooser; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void appendSettingRow(const GooseSetting &setting);
    void deleteClicked(int row);
    void inputNumberChanged(const QModelIndex &topLeft);
    void importClicked();
    void okClicked();
    void restoreSettings();
    void warn(const QString &text);

    QStandardItemModel model;
    QTableView table;
    DeleteButtonDelegate deleteDelegate;
    QLabel editionNote;
    GooseSettings settings;
    GooseSettings savedSettings;
    QPushButton okButton;
    QPushButton cancelButton;
    QLabel limitLabel;
    QLabel importLabel;
    QPushButton *importButton = nullptr;
    FileChooser fileChooser;
};

} // namespace sclpanel

#endif // SCLPANEL_GOOSESUBSCRIPTIONEDITDIALOG_H
