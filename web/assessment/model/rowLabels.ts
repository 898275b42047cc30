// Names of the buttons that move a row, shared by the ordering answer and the editor's rows.
export const moveUpLabel = (n: number) => `Di chuyển mục ${n} lên`;
export const moveDownLabel = (n: number) => `Di chuyển mục ${n} xuống`;
