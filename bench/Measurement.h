#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

// One timed run of one side of an operation. answer says what the work found (keys, counts), so
// that both sides can be checked to give the same answer; error is set when the work failed.
struct Sample
{
    double ms = 0;
    QString answer;
    QString error;
    double rssGrowthMb = -1; // peak resident memory gained during the work; negative when not measured
};

template<typename Work>
double elapsedMs(Work &&work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// One benchmarked operation: the project's path and the hand-written SQL that gives the same
// answer. Both get the repetition number, so that they work on the same inputs.
struct Operation
{
    QString name;
    int repetitions = 0;
    std::function<Sample(int repetition)> project;
    std::function<Sample(int repetition)> raw;
};

struct OperationResult
{
    QString name;
    int repetitions = 0;
    double medianMs = 0;
    double p99Ms = 0;
    double rawMedianMs = 0;
    double rawP99Ms = 0;
    int differentAnswers = 0;
    QString firstDifference;
    QString error;
    double peakRssMb = 0;
    double rssGrowthMb = -1; // the largest of the measured samples' (project side)
};

// Warms both sides up, then runs them alternately, repetition by repetition.
OperationResult measure(const Operation &operation);

double peakRssMb(); // the process's peak resident memory so far

struct RunInfo
{
    QString backend;
    qint64 patients = 0;
    qint64 purchases = 0;
};

// One JSON object on one line.
QString jsonLine(const RunInfo &run, const OperationResult &result);
