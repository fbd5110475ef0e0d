/*
 * Chooses one of three drawn sizes of the status marks from the scale percent. A percent of 200 or
 * more takes the 200 % set, 150 or more the 150 % set, and anything lower the 100 % set, so a 175
 * % screen gets the 150 % pictures.
 */
#include "index/StatusPictures.h"
#include "framework/Dpi.h"
#include "res/resource.h"

namespace {

constexpr int kBaseImageSize = 16;

UINT StatusBitmapFor(int percent) {
    if (percent >= 200) return IDB_STATUS_IMAGES_200;
    if (percent >= 150) return IDB_STATUS_IMAGES_150;
    return IDB_STATUS_IMAGES;
}

}  // namespace

int StatusImageSize(int percent) {
    // The percent is snapped to the same three steps StatusBitmapFor uses, so the image width
    // given to the list matches the cells of the bitmap it loads.
    return ScalePicture(kBaseImageSize, percent >= 200 ? 200 : percent >= 150 ? 150 : 100);
}

HIMAGELIST CreateStatusImageList(UINT dpi) {
    const int percent = PictureScaleForDpi(dpi);
    return ImageList_LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(StatusBitmapFor(percent)),
                                StatusImageSize(percent), 1, RGB(255, 255, 255), IMAGE_BITMAP, LR_CREATEDIBSECTION);
}

UINT LegendBitmapFor(UINT legendId, int percent) {
    static const UINT kSets[][3] = {
        {IDB_LEGEND_OK, IDB_LEGEND_OK_150, IDB_LEGEND_OK_200},
        {IDB_LEGEND_MISSING, IDB_LEGEND_MISSING_150, IDB_LEGEND_MISSING_200},
        {IDB_LEGEND_DUPLICATE, IDB_LEGEND_DUPLICATE_150, IDB_LEGEND_DUPLICATE_200},
        {IDB_LEGEND_INVALID, IDB_LEGEND_INVALID_150, IDB_LEGEND_INVALID_200},
    };
    const int column = percent >= 200 ? 2 : percent >= 150 ? 1 : 0;
    for (const auto& set : kSets)
        if (set[0] == legendId) return set[column];
    // An identifier not in the table is returned unchanged at every scale.
    return legendId;
}
