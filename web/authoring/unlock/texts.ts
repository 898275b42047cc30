// Words of the rule forms. The help texts state what the service actually applies, so they are
// product text, not decoration: change them only together with the rules.
import type { CourseUnlockSettings } from '../../core/contract/unlock';

export type SettingKey = keyof CourseUnlockSettings;

export const SETTING_LABELS: Readonly<Record<SettingKey, string>> = {
  progressionMode: 'Chế độ học',
  chapterMode: 'Giữa các chương',
  itemProgression: 'Trong một bài giảng',
  requireCompletion: 'Mở bài sau khi',
  completionVideoPct: 'Video xong khi xem',
  documentRule: 'Tài liệu tính là xong khi',
  quizMinScore: 'Điểm quiz tối thiểu',
  scorePolicy: 'Điểm quiz được tính',
  onAttemptsExhausted: 'Khi hết lượt quiz mở khoá',
};

export const SETTING_HELP: Readonly<Record<SettingKey, string>> = {
  progressionMode:
    'Tuần tự: học viên mở bài tiếp theo khi đạt điều kiện của bài trước. Tự do: mở hết mọi bài, không khoá gì.',
  chapterMode:
    'Nối tiếp: bài đầu của chương sau chờ bài cuối của chương trước. Mỗi chương mở sẵn bài đầu: học viên bắt đầu chương nào cũng được, trong chương vẫn học theo thứ tự.',
  itemProgression:
    'Theo thứ tự: trong một bài, nội dung sau chỉ mở khi xong nội dung bắt buộc trước nó. Tự do khi bài đã mở: học viên xem nội dung trong bài theo thứ tự nào cũng được.',
  requireCompletion:
    'Hoàn thành bài trước: phải xong mọi nội dung bắt buộc của bài trước, kể cả quiz. Chỉ cần đạt quiz mở khoá: chỉ cần đạt quiz được đánh dấu mở khoá, không cần xem hết video.',
  completionVideoPct:
    'Video được tính là xong khi học viên đã xem ít nhất phần trăm này của thời lượng. Video đã tính xong thì giữ nguyên, kể cả khi bạn tăng mức này sau.',
  documentRule: 'Mở ra: chỉ cần mở tài liệu. Đọc đến trang cuối: học viên phải lật tới trang cuối.',
  quizMinScore:
    'Điểm trên thang 10 để quiz được tính là đạt. Có thể đặt riêng cho từng quiz trong tab Nội dung.',
  scorePolicy:
    'Lần cao nhất: đạt một lần là đạt. Lần gần nhất: nếu làm lại và điểm thấp hơn thì quiz thành chưa đạt; bài học viên đã bắt đầu vẫn mở.',
  onAttemptsExhausted:
    'Học viên tự làm được 3 lượt. Giữ khoá: bài sau chờ giảng viên duyệt yêu cầu làm lại. Vẫn mở bài sau: bài sau mở, quiz vẫn ghi là chưa đạt.',
};

export interface Choice<V extends string> {
  value: V;
  label: string;
}

/** The select fields of the settings form; `requireCompletion` is a boolean sent as text here. */
export const SETTING_CHOICES = {
  progressionMode: [
    { value: 'sequential', label: 'Tuần tự' },
    { value: 'free', label: 'Tự do (mở hết)' },
  ],
  chapterMode: [
    { value: 'chain', label: 'Nối tiếp' },
    { value: 'independent', label: 'Mỗi chương mở sẵn bài đầu' },
  ],
  itemProgression: [
    { value: 'sequential', label: 'Theo thứ tự' },
    { value: 'free', label: 'Tự do khi bài đã mở' },
  ],
  requireCompletion: [
    { value: 'true', label: 'Hoàn thành bài trước' },
    { value: 'false', label: 'Chỉ cần đạt quiz mở khoá' },
  ],
  documentRule: [
    { value: 'opened', label: 'Mở ra' },
    { value: 'last_page', label: 'Đọc đến trang cuối' },
  ],
  scorePolicy: [
    { value: 'best', label: 'Lần cao nhất' },
    { value: 'last', label: 'Lần gần nhất' },
  ],
  onAttemptsExhausted: [
    { value: 'stay_locked', label: 'Giữ khoá, chờ giảng viên duyệt' },
    { value: 'open_next', label: 'Vẫn mở bài tiếp theo' },
  ],
} as const satisfies Record<string, readonly Choice<string>[]>;

export const SAVE_RULE_FAILED = 'Lưu điều kiện thất bại.';
