#ifndef SCLPANEL_SAVEASDIALOG_H
#define SCLPANEL_SAVEASDIALOG_H

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

namespace sclpanel {

// The options asked before "Save SCL file as..": whether the written file leaves out the report
// control blocks' RptEnabled elements of max 1.
class SaveAsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SaveAsDialog(QWidget *parent = nullptr);
    ~SaveAsDialog() override;

    bool isRemoveRptEnabledChecked() const { return m_removeRptEnabled.isChecked(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QCheckBox m_removeRptEnabled;
    QPushButton m_ok;
    QPushButton m_cancel;
};

} // namespace sclpanel

#endif // SCLPANEL_SAVEASDIALOG_H
