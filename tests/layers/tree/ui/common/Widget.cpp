#include <QWidget>

#include "readme/SaveReadMe.h"
#include "ui/main/Form1.h"
