#ifndef EDITIONLINKS_H
#define EDITIONLINKS_H

#include <QUrl>

// The maker's web pages each edition links to from the Help menu. The partner editions hide the
// two actions and have no pages here: their addresses are empty.
class EditionLinks
{
public:
    static QUrl documentationPage(int edition);
    static QUrl supportPage(int edition);
};

#endif // EDITIONLINKS_H
