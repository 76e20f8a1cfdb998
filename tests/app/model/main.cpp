#include "model_tests.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int failures = 0;
    for (auto run :
         {runReadingRuleTests, runNumberRulesTests, runDefaultsTests, runValidationTests, runJsonTextTests})
        failures += run(argc, argv);
    return failures == 0 ? 0 : 1;
}
