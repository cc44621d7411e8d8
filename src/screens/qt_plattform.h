// Qt implementations of the platform interfaces, installed by the program at start.
#pragma once

#include <memory>

#include "platform/plattform.h"

class QWidget;

namespace screens {

// Owns one implementation of every interface and installs them for its lifetime.
class QtPlattform {
public:
    explicit QtPlattform(QWidget* hauptfenster = nullptr);
    ~QtPlattform();
    QtPlattform(const QtPlattform&) = delete;
    QtPlattform& operator=(const QtPlattform&) = delete;
    void setzeHauptfenster(QWidget* fenster);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    platform::PlattformSicherung sicherung_;
};

}  // namespace screens
