#ifndef CAROUSEL450_H
#define CAROUSEL450_H

#include "carouseldata.h"

#include "base/packageeditor.h"

#include <QByteArray>
#include <QDialog>
#include <QItemSelection>
#include <QModelIndex>
#include <QPointer>

class CarouselPage;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;

// The designer of the 450 series' front-panel carousel: a list of pages, each a row of views. It
// keeps no file: the main window stores what saveRequested hands it and loads it back, and tells it
// when carousel.xml holds what it shows (markPackageWorkSaved).
class Carousel450 : public QDialog, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    explicit Carousel450(QWidget *parent = nullptr);

    void clear();
    void setNetworkActionsEnabled(bool enabled);
    void loadCarousel(const QVector<CarouselData> &data);
    // The carousel as Save hands it over, page by page.
    QVector<CarouselData> carousel() const;

    // As one of the package's editors: unsaved is measured as the file is written, against what the
    // designer showed of carousel.xml, so that rows or views it fills in are no change of the user's.
    bool hasUnsavedPackageWork() const override;
    QString packageEditorName() const override;
    bool takeInPackageWork() override;
    void markPackageWorkSaved() override;

    // Percent widths as pixels of a stack `stackWidth` wide, rounded half up.
    static QVector<int> pixelWidths(const QVector<int> &percent, int stackWidth);

    // For tests.
    QStackedWidget *pageStack() const { return m_stack; }
    QListView *pageList() const { return m_list; }
    QStandardItemModel *pageModel() const { return m_model; }
    QPushButton *removeButton() const { return m_remove; }
    QToolButton *sendButton() const { return m_send; }
    CarouselPage *page(int index) const;

signals:
    void saveRequested(QVector<CarouselData> data, bool send);

public slots:
    void addPage();
    void removePage(int index);
    void removeClicked();
    void saveCarousel(bool send);
    void saveCarousel();
    void pageMoved(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void selectionChanged(const QItemSelection &selection);
    void updateSelection(int row);
    void sendClicked();

private:
    void removeAllPages();
    // Puts the stack into the list's order once a move has settled; the page shown stays selected.
    void followModel();
    void scheduleFollow();
    void noteShownPage();

    QStackedWidget *m_stack;
    QPushButton *m_remove;
    QToolButton *m_send;
    QListView *m_list;
    QStandardItemModel *m_model;
    int m_currentPage = 0;
    int m_nextPageId = 1;
    bool m_followPending = false;
    // The page shown when the list began to change, until the stack has followed the change.
    QPointer<QWidget> m_shownBeforeChange;
    // The carousel as carousel.xml holds it, in the file's bytes.
    QByteArray m_savedCarousel;
};

#endif // CAROUSEL450_H
