#pragma once

#include <QString>

namespace tovaq {

// The designer window's boxes named as the clerk sees them. A coordinate box
// by its frame ("静态" or "动态"), its row of four in the frame and its place
// in the row from the left, with what it holds: "静态第4行左起第4个框（SUF的J）".
QString text1Name(int k); // the worksheet row (even k) or column (odd k)
QString text2Name(int k); // the table row I (even k) or column J (odd k)
QString text3Name();      // "query框"
QString text4Name();      // "“1”框", the key column

} // namespace tovaq
