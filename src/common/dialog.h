#ifndef BRIM_COMMON_DIALOG_H
#define BRIM_COMMON_DIALOG_H

// One question or message put to the operator. The console wizard makes them; a
// lower folder that must ask something gets them from a QuestionMaker.
class Dialog {
public:
    // The result codes every front end moves by.
    enum Result { next = 200, back = 201, quit = 202, yes = 203, no = 204, ok = 205 };

    virtual ~Dialog() {}
    // Shows the dialog and waits for the answer.
    virtual int show() = 0;
};

#endif
