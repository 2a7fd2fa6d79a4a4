#pragma once

// Process entry: builds the application object and runs the event loop.
class KivoApplication
{
public:
    static int run(int argc, char** argv);
};
