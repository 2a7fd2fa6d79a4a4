#pragma once
// Precompiled for the test programs: the headers nearly every test includes.
#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
