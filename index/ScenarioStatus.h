#pragma once
// The status of a grid row, shown as the image of its slot cell.
enum ScenarioStatus : int {
    STATUS_NONE = 0,       // empty slot
    STATUS_OK = 1,         // the file exists, checks out and claims this slot
    STATUS_MISSING = 2,    // a name without a file name, or a file that cannot be opened
    STATUS_DUPLICATE = 3,  // the file claims another slot; every valid unindexed file
    STATUS_INVALID = 4,    // the file's checksum does not match
};

// Row data word of the slot cell: low 16 bits the slot number, high 16 bits 0 only for a valid slot row.
constexpr unsigned long MakeRowData(unsigned flag, unsigned slot) {
    return (static_cast<unsigned long>(flag) << 16) + (slot & 0xFFFF);
}
constexpr int RowSlot(unsigned long data) { return static_cast<int>(data & 0xFFFF); }
constexpr bool RowIsEditable(unsigned long data) { return (data >> 16) == 0; }
