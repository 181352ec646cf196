#ifndef SPAMAP_H
#define SPAMAP_H

#include <QDialog>
#include <QString>

#include <functional>

class QPushButton;
class QToolButton;
class QTreeWidget;

// Shows the relay's SPA map (spamap.txt of the settings package, read only) and saves a copy of it.
class SpaMap : public QDialog
{
    Q_OBJECT

public:
    explicit SpaMap(QWidget *parent = nullptr);

    // Replaces the rows with the map's points; false when the file cannot be read.
    bool loadMap(const QString &path);
    // Removes the rows; the titles stay.
    void clear();
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }

    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    QTreeWidget *table() const { return treeWidget; }
    QString mapPath() const { return m_mapPath; }

public slots:
    void saveMap();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QTreeWidget *treeWidget = nullptr;
    QString m_mapPath;
    QToolButton *m_saveButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    qint64 m_maxFileBytes;
    FileChooser m_chooser;
};

#endif // SPAMAP_H
