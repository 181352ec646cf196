#ifndef WIZARDINFODIALOG_H
#define WIZARDINFODIALOG_H

#include <QDialog>
#include <QString>

// The window that shows one help text of a wizard (rich text with pictures from the resources). It deletes
// itself when closed: a new one is made for every request.
class WizardInfoDialog : public QDialog
{
    Q_OBJECT

public:
    // Help texts are a few kilobytes; a file beyond this is not one.
    static constexpr qint64 MaxTextBytes = 1024 * 1024;

    // `path`: a resource (":/res/info/...") or a file.
    explicit WizardInfoDialog(const QString &path, QWidget *parent = nullptr);
    ~WizardInfoDialog() override;
};

#endif // WIZARDINFODIALOG_H
