// Requests as the service lists them, for the queue's tests.
import type {
  AnswerReviewRequest,
  ExamAttemptRequest,
  QuizAttemptRequest,
} from '../../core/contract/requests';

export const quizRequest = (extra: Partial<QuizAttemptRequest> = {}): QuizAttemptRequest => ({
  id: 'q1',
  studentName: 'Nguyễn Văn An',
  quizTitle: 'Ôn tập cổng logic',
  courseName: 'Nhập môn Verilog',
  lectureTitle: 'Cổng logic cơ bản',
  attemptNo: 4,
  autoApproved: false,
  trigger: null,
  status: 'awaiting_owner',
  resolution: null,
  resolvedAt: null,
  createdAt: '2026-03-02T08:00:00.000Z',
  scores: [2.5, 0],
  nextLectureTitle: null,
  studentNote: null,
  ...extra,
});

export const attemptRequest = (extra: Partial<ExamAttemptRequest> = {}): ExamAttemptRequest => ({
  id: 'a1',
  studentName: 'Trần Thị Bình',
  testName: 'Kiểm tra chương 1',
  scheduleId: 's1',
  startAt: '2026-03-01T01:00:00.000Z',
  endAt: '2026-03-15T10:30:00.000Z',
  status: 'pending',
  createdAt: '2026-03-02T09:00:00.000Z',
  ...extra,
});

export const reviewRequest = (extra: Partial<AnswerReviewRequest> = {}): AnswerReviewRequest => ({
  id: 'r1',
  studentId: 'u-chi',
  studentName: 'Lê Văn Chí',
  attemptId: 'at1',
  type: 'regrade',
  status: 'pending',
  createdAt: '2026-03-02T10:00:00.000Z',
  ...extra,
});
