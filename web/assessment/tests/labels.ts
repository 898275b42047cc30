import { TEST_TYPES, type TestStatus, type TestType } from '../../core/contract/tests';

export { TEST_TYPES };

export const TEST_TYPE_LABELS: Readonly<Record<TestType, string>> = {
  entrance: 'Đầu vào',
  quiz: 'Quiz',
  midterm: 'Giữa kỳ',
  final: 'Cuối kỳ',
};

export const TEST_STATUS_LABELS: Readonly<Record<TestStatus, string>> = {
  draft: 'Nháp',
  published: 'Đã xuất bản',
};

export const TEST_STATUS_TIPS: Readonly<Record<TestStatus, string>> = {
  draft: 'Đề đang soạn thảo, chưa dùng được cho ca thi.',
  published: 'Đề đã xuất bản, sẵn sàng đưa vào ca thi.',
};

/** A part is named by its place when it has no name of its own. */
export const partLabel = (name: string | null, index: number) => name || `Phần ${index + 1}`;

export const NAME_MAX = 255;
export const DESCRIPTION_MAX = 2000;

export function validateDetails(values: { name: string; description: string }) {
  const errors: { name?: string; description?: string } = {};
  const name = values.name.trim();
  if (name === '') errors.name = 'Vui lòng nhập tên đề thi';
  else if (name.length > NAME_MAX) errors.name = 'Tên đề thi tối đa 255 ký tự';
  if (values.description.trim().length > DESCRIPTION_MAX) {
    errors.description = 'Mô tả tối đa 2000 ký tự';
  }
  return errors;
}
