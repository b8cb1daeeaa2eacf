#pragma once
// The application object. An error that escapes an event handler (a tick, a click,
// a save) goes to the application's error report and the program goes on.
#include <QApplication>

class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
