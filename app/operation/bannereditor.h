#ifndef BANNEREDITOR_H
#define BANNEREDITOR_H

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The editor of the relay's login banner: printable ASCII and white space, at most MaxLength
// characters. "OK" accepts only while the text passes; closing the window rejects.
class BannerEditor : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxLength = 400;

    explicit BannerEditor(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString counterText() const;
    QString errorText() const;
    QPushButton *okButton() const { return m_ok; }
    QPlainTextEdit *editor() const { return m_editor; }

    // What is wrong with a banner text: empty when it may be sent.
    static QString check(const QString &text);

private:
    void textChanged();
    void okClicked();

    QPlainTextEdit *m_editor;
    QLabel *m_counter;
    QLabel *m_error;
    QPushButton *m_ok;
};

#endif // BANNEREDITOR_H
