#include <QApplication>

#include "fileutil/ProgramDir.h"
#include "ui/main/Form1.h"
